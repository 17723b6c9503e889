// The sample demo's thumbnail, the whole program from its start to the PNG written, at the
// sizes file managers ask for (128 normal, 256 large, 512 and 1024 for their largest zoom):
// wall time per thumbnail, which is what a folder full of demos waits for, against the
// second a file manager may wait for one.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace {

void BM_SampleThumbnail(benchmark::State& state) {
    char pattern[] = "/tmp/korvanel-thumbnail-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string out = dir + "/thumbnail.png";
    const std::string size = std::to_string(state.range(0));
    for (auto _ : state) {
        testing_support::ProgramResult r = testing_support::runProgram(
            {KORVANEL_THUMBNAILER, "-s", size, KORVANEL_BINARY_DIR "/demo/sample.krv", out});
        if (r.status != 0) {
            state.SkipWithError(("korvanel-thumbnailer failed: " + r.output).c_str());
            break;
        }
    }
    // Seconds per thumbnail: the share of the one second a file manager may give it.
    state.counters["of_the_second"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SampleThumbnail)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
