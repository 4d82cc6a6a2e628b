#pragma once

// What the reading fuzz targets share: `TARGET --write-seeds DIR` writes the target's
// seeds and exits (fuzz_picture's come from write_picture_seeds instead), and at exit a
// run says how many of its inputs read as valid, the line fuzz/run.sh checks so that a
// run in which no input ever read cannot pass.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace fuzz_support {

struct ReadCounts {
    const char* target;
    const char* valid; // what an input that reads is: "a valid icon"
    std::size_t inputs = 0;
    std::size_t read = 0;
};

inline ReadCounts* reported = nullptr;

// Says the counts when the run ends.
inline void reportAtExit(ReadCounts& counts)
{
    reported = &counts;
    std::atexit([] {
        std::fprintf(stderr, "%s: %zu of %zu inputs read as %s\n", reported->target, reported->read, reported->inputs,
            reported->valid);
    });
}

// For LLVMFuzzerInitialize, which libFuzzer calls before it reads its own arguments.
inline int initialize(int* argc, char*** argv, bool (*writeSeeds)(const std::filesystem::path&), ReadCounts& counts)
{
    if (*argc == 3 && std::string_view((*argv)[1]) == "--write-seeds")
        std::exit(writeSeeds((*argv)[2]) ? 0 : 1);
    reportAtExit(counts);
    return 0;
}

} // namespace fuzz_support
