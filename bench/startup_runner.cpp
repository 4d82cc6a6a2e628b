// Runs two programs in turn (A B A B ...) and prints the median wall time of each, their
// ratio, and the median peak resident memory of each.
// Usage: bench_startup_runner PAIRS PROGRAM-A PROGRAM-B
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PAIRS PROGRAM-A PROGRAM-B\n", argv[0]);
        return 2;
    }
    int pairs = std::max(1, std::atoi(argv[1]));
    std::vector<double> timeA, timeB, ratios;
    std::vector<long> memoryA, memoryB;
    // One warm-up run each so that both start from a warm file cache.
    Run warm {};
    if (!runOnce(argv[2], warm) || !runOnce(argv[3], warm)) {
        std::fprintf(stderr, "a program failed\n");
        return 1;
    }
    for (int i = 0; i < pairs; ++i) {
        Run a {}, b {};
        if (!runOnce(argv[2], a) || !runOnce(argv[3], b)) {
            std::fprintf(stderr, "a program failed\n");
            return 1;
        }
        timeA.push_back(a.milliseconds);
        timeB.push_back(b.milliseconds);
        ratios.push_back(a.milliseconds / b.milliseconds);
        memoryA.push_back(a.peakKiB);
        memoryB.push_back(b.peakKiB);
    }
    std::printf("start-up to first frame, median of %d interleaved pairs\n", pairs);
    std::printf("  %-28s %8.1f ms  peak %7.1f MiB\n", "Velquora", median(timeA), median(memoryA) / 1024.0);
    std::printf("  %-28s %8.1f ms  peak %7.1f MiB\n", "bare Qt window 558x408", median(timeB), median(memoryB) / 1024.0);
    std::printf("  ratio (median of pair ratios) %.3f   memory above bare %.1f MiB\n", median(ratios),
        (median(memoryA) - median(memoryB)) / 1024.0);
    return 0;
}
