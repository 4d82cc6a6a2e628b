// Start-up to a visible window: starts each program in turn (A B A B ...) on the X
// server named by DISPLAY and times from exec to its window's first frame reaching the
// screen, then stops it. Prints the median of each.
//
// The time is read from Qt's painting trace on the program's stderr, not by asking the X
// server: a client of our own would keep an X server from resetting when a program's
// last connection closes, and that reset is part of what is measured. Qt paints a window
// shown on X only once the server has mapped it and sent it an Expose, so the first flush
// is the first frame on screen.
// Usage: bench_startup_visible ROUNDS PROGRAM...
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from exec to the first flush, or a negative number if the program ended
// or stayed silent for 10 s first.
double runOnce(const char* program)
{
    int output[2];
    if (pipe(output) != 0)
        return -1;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        setenv("QT_LOGGING_RULES", "qt.widgets.painting=true", 1);
        unsetenv("QT_QPA_PLATFORM");
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    std::string seen;
    double milliseconds = -1;
    for (;;) {
        pollfd ready { output[0], POLLIN, 0 };
        if (poll(&ready, 1, 10000) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(got));
        if (seen.find("qt.widgets.painting: Flushing") != std::string::npos) {
            milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    close(output[0]);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Let the server finish any reset its last client's departure began, so that each
    // run starts against the same idle server.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return milliseconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROUNDS PROGRAM...\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const int programs = argc - 2;
    std::vector<std::vector<double>> times(programs);
    for (int i = -1; i < rounds; ++i) {
        for (int p = 0; p < programs; ++p) {
            const double milliseconds = runOnce(argv[2 + p]);
            if (milliseconds < 0) {
                std::fprintf(stderr, "%s showed no window\n", argv[2 + p]);
                return 1;
            }
            // The first round only warms the file cache.
            if (i >= 0)
                times[p].push_back(milliseconds);
        }
    }
    std::printf("start-up to visible window, median of %d interleaved rounds\n", rounds);
    for (int p = 0; p < programs; ++p) {
        std::printf("  %-50s %8.1f ms  (min %.1f, max %.1f)\n", argv[2 + p], median(times[p]),
            *std::min_element(times[p].begin(), times[p].end()), *std::max_element(times[p].begin(), times[p].end()));
    }
    return 0;
}
