// Runs programs in turn (A B C A B C ...) and prints the median wall time and peak
// resident memory of each, and the first program's time and memory against each other's.
// With goals, also whether the first program's ratio and memory against the first
// baseline meet them.
// Usage: bench_startup_runner [--goals RATIO MIB] ROUNDS PROGRAM BASELINE...
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Run {
    double milliseconds;
    long peakKiB;
};

bool runOnce(const char* program, Run& run)
{
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    double ratioGoal = 0, memoryGoalMiB = 0;
    if (argc > 3 && std::strcmp(argv[1], "--goals") == 0) {
        ratioGoal = std::atof(argv[2]);
        memoryGoalMiB = std::atof(argv[3]);
        argv += 3;
        argc -= 3;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s [--goals RATIO MIB] ROUNDS PROGRAM BASELINE...\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const int programs = argc - 2;
    std::vector<std::vector<double>> times(programs), ratios(programs);
    std::vector<std::vector<long>> memory(programs);
    // One warm-up run each so that all start from a warm file cache.
    for (int p = 0; p < programs; ++p) {
        Run warm {};
        if (!runOnce(argv[2 + p], warm)) {
            std::fprintf(stderr, "%s failed\n", argv[2 + p]);
            return 1;
        }
    }
    for (int i = 0; i < rounds; ++i) {
        std::vector<Run> round(programs);
        for (int p = 0; p < programs; ++p) {
            if (!runOnce(argv[2 + p], round[p])) {
                std::fprintf(stderr, "%s failed\n", argv[2 + p]);
                return 1;
            }
            times[p].push_back(round[p].milliseconds);
            memory[p].push_back(round[p].peakKiB);
        }
        for (int p = 1; p < programs; ++p)
            ratios[p].push_back(round[0].milliseconds / round[p].milliseconds);
    }
    std::printf("start-up to first frame, median of %d interleaved rounds\n", rounds);
    for (int p = 0; p < programs; ++p) {
        const char* name = std::strrchr(argv[2 + p], '/') ? std::strrchr(argv[2 + p], '/') + 1 : argv[2 + p];
        std::printf("  %-26s %8.1f ms  peak %6.1f MiB", name, median(times[p]), median(memory[p]) / 1024.0);
        if (p > 0)
            std::printf("   first/this %.3f  memory above %5.1f MiB", median(ratios[p]),
                (median(memory[0]) - median(memory[p])) / 1024.0);
        std::printf("\n");
    }
    if (ratioGoal > 0) {
        const double ratio = median(ratios[1]);
        const double above = (median(memory[0]) - median(memory[1])) / 1024.0;
        std::printf("goals against the first baseline\n");
        std::printf("  start-up ratio     %6.3f       goal <= %.2f     %s\n", ratio, ratioGoal,
            ratio <= ratioGoal ? "met" : "NOT met");
        std::printf("  memory above       %6.1f MiB   goal <= %.0f MiB   %s\n", above, memoryGoalMiB,
            above <= memoryGoalMiB ? "met" : "NOT met");
    }
    return 0;
}
