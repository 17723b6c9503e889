// --start-at 6 on the sample demo, as an author starts the player on its last scene: the
// wall time from launching the real program to the first frame it shows (the first line of
// its --present-log), and how many times faster than real time the 46 seconds of music
// before order 6 went by.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/run_program.h"

namespace {

const std::string kBuild = KORVANEL_BINARY_DIR;
// The main tune's 64 rows an order, 120 ms a row: order 6 begins 46.08 s in.
constexpr double kMusicBeforeOrder6 = 6 * 64 * 0.120;

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void BM_StartAtTheLastScene(benchmark::State& state) {
    char pattern[] = "/tmp/korvanel-start-at-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    const std::string presents = (dir / "presents").string();
    double total = 0;
    for (auto _ : state) {
        const int64_t launched = monotonicNs();
        const auto run = testing_support::runProgram({kBuild + "/src/korvanel", "--run", "--headless",
                                                      "--start-at", "6", "--max-frames", "1", "--present-log",
                                                      presents, kBuild + "/demo/sample.krv"});
        long long shownAt = 0;
        if (run.status != 0 ||
            std::sscanf(testing_support::readFile(presents).c_str(), "%lld", &shownAt) != 1) {
            state.SkipWithError(("the run failed: " + run.output).c_str());
            break;
        }
        const double seconds = double(shownAt - launched) * 1e-9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (state.iterations() > 0) {
        const double mean = total / double(state.iterations());
        state.counters["to_first_frame_s"] = mean;
        state.counters["x_real_time"] = kMusicBeforeOrder6 / mean;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartAtTheLastScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
