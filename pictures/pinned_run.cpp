// Runs a command in the project's pinned environment (pinned_environment.h): the build
// runs its painters through it, and ctest every test it starts.
// Usage: velquora_pinned COMMAND [ARGUMENT...]

#include "pinned_environment.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    pictures::pinEnvironment();
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[1], std::strerror(errno));
    return 127;
}
