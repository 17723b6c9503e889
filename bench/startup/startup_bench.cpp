// Windowed start-up and exit: `korvanel --run --max-frames 1` on the sample demo in a window
// on an X server of this program's own, as a user starts it from a launcher, with the sound
// output the player chooses (on a machine with no sound device: SDL's, found wanting) and,
// for reference, SDL's dummy driver. The times from the spawn to the first frame on screen
// (the present log's stamp) and from that frame to the process's end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "support/run_program.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

void WindowedStartUpAndExit(benchmark::State& state) {
    const bool dummySound = state.range(0) == 1;
    state.SetLabel(dummySound ? "SDL's dummy sound driver" : "the sound output the player chooses");
    static testing_support::XvfbServer server;
    static const bool started = server.start(1024, 768, nullptr);
    if (!started) {
        state.SkipWithError("no X server");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("korvanel-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string log = (dir / "present.log").string();
    std::map<std::string, std::optional<std::string>> env = {
        {"DISPLAY", server.display},
        {"SDL_VIDEODRIVER", std::nullopt},
        {"SDL_AUDIODRIVER", dummySound ? std::optional<std::string>("dummy") : std::nullopt}};
    double toFrame = 0, toExit = 0, total = 0;
    for (auto _ : state) {
        fs::remove(log);
        const int64_t spawned = platform::monotonicNs();
        testing_support::ProgramResult r = testing_support::runProgram(
            {KORVANEL_BINARY_DIR "/src/korvanel", "--run", "--max-frames", "1", "--present-log", log,
             "--drive-c", dir.string(), KORVANEL_BINARY_DIR "/demo/sample.krv"},
            env);
        const int64_t ended = platform::monotonicNs();
        int64_t presented = 0;
        std::ifstream in(log);
        if (r.status != 0 || !(in >> presented)) {
            state.SkipWithError(("the run failed: " + r.output).c_str());
            break;
        }
        toFrame += double(presented - spawned) * 1e-6;
        toExit += double(ended - presented) * 1e-6;
        total += double(ended - spawned) * 1e-6;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    const double n = double(state.iterations());
    state.counters["to_first_frame_ms"] = toFrame / n;
    state.counters["first_frame_to_exit_ms"] = toExit / n;
    state.counters["total_ms"] = total / n;
}
BENCHMARK(WindowedStartUpAndExit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
