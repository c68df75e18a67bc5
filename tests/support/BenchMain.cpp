// The main of the screen benchmarks: the kept scene goes while the game's statics are all still
// there, and a benchmark whose set-up failed (SkipWithError, which the library itself counts as a
// success) makes the run exit with status 1, so that a smoke run or a figures script sees it.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tests/support/BenchScreen.h"

namespace {

class CountingReporter : public benchmark::ConsoleReporter {
public:
    explicit CountingReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) failed += run.error_occurred ? 1 : 0;
        ConsoleReporter::ReportRuns(runs);
    }
    int failed = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CountingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                    : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gametest::DropKept();
    benchmark::Shutdown();
    if (reporter.failed > 0) {
        std::fprintf(stderr, "%d benchmark(s) could not be set up\n", reporter.failed);
        return 1;
    }
    return 0;
}
