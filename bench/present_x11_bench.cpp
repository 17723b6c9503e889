// What a frame really costs on screen: presentFrame with the SDL driver and its real renderer
// in an X server of the benchmark's own (Xvfb, software GL), full screen at 1280 x 1024 and in
// a window: the copy into the surface, the upload and conversion into the texture, the scaling
// passes and the swap; by the renderer, and scaled on the CPU into the window's pixels, as
// the player does where the renderer is software GL. Each frame is timed beside a memcpy of the frame's
// bytes and one of the picture it puts on screen (5.24 MB full screen), interleaved, so that the
// ratios hold on a busy machine; and the X server's own CPU time a frame, which the frame costs
// the machine too. Median milliseconds per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "common/task_stats.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/present.h"
#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/windows.h"
#include "support/desktop_on_x.h"

namespace {

struct Case {
    const char* name;
    bool fullscreen;
    int fw, fh;
};

const Case kCases[] = {
    {"full screen 320x200 (4x, then the rest smoothed)", true, 320, 200},
    {"full screen 320x240 (exactly 4x)", true, 320, 240},
    {"full screen 640x480 (exactly 2x)", true, 640, 480},
    {"window 320x200", false, 320, 200},
};

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;  // the program's X server

// The server and the desktop on it, once for the program.
bool onScreen() {
    static const bool ready = [] {
        testing_support::XvfbServer* x = testing_support::programXServer(kScreenWidth, kScreenHeight);
        return x && testing_support::startDesktopOn(x->display);
    }();
    return ready;
}

double serverCpuSeconds() {
    bench_common::TaskStats stats;
    testing_support::XvfbServer* x = testing_support::programXServer(kScreenWidth, kScreenHeight);
    return x && bench_common::readTaskStats("/proc/" + std::to_string(x->pid), stats) ? stats.cpuSeconds : 0;
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void PresentUnderXvfb(benchmark::State& state) {
    if (!onScreen()) {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    const Case& c = kCases[state.range(0)];
    platform::options.scaler = state.range(1) ? platform::Scaler::Cpu : platform::Scaler::Renderer;
    display::closeDisplay();
    display::state.frameWidth = display::state.frameHeight = 0;
    base::settings = base::Settings{};
    base::settings.fullscreen = c.fullscreen;
    base::appActive = true;
    display::createDisplayWindow();
    display::setDisplayMode(c.fw, c.fh, 16);
    display::probePixelFormat();
    uint8_t* frame = guest::ptr(display::currentFrameBuffer(), uint32_t(c.fw * c.fh * 2));
    if (!frame) {
        state.SkipWithError("no frame buffer");
        return;
    }
    for (int i = 0; i < c.fw * c.fh * 2; ++i) frame[i] = uint8_t(i * 7);
    std::vector<uint8_t> copy(size_t(c.fw * c.fh * 2));
    // What reaches the screen: the whole screen's 32-bit pixels, or the window's.
    const size_t outputBytes = c.fullscreen ? size_t(kScreenWidth) * kScreenHeight * 4
                                            : size_t(c.fw) * c.fh * 4;
    std::vector<uint8_t> output(outputBytes, 1), outputCopy(outputBytes);
    for (int i = 0; i < 3; ++i) display::presentFrame();  // past the clearing frames

    std::vector<double> presents, copies, outputCopies;
    const double server0 = serverCpuSeconds();
    for (auto _ : state) {
        int64_t t0 = platform::monotonicNs();
        display::presentFrame();
        int64_t t1 = platform::monotonicNs();
        std::memcpy(copy.data(), frame, copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        int64_t t2 = platform::monotonicNs();
        std::memcpy(outputCopy.data(), output.data(), outputBytes);
        benchmark::DoNotOptimize(outputCopy.data());
        benchmark::ClobberMemory();
        int64_t t3 = platform::monotonicNs();
        presents.push_back(double(t1 - t0) * 1e-6);
        copies.push_back(double(t2 - t1) * 1e-6);
        outputCopies.push_back(double(t3 - t2) * 1e-6);
    }
    const double serverMsPerFrame = 1e3 * (serverCpuSeconds() - server0) / double(state.iterations());
    state.SetLabel(std::string(c.name) + (state.range(1) ? ", on the CPU" : ", by the renderer"));
    state.counters["present_median_ms"] = median(presents);
    state.counters["memcpy_median_ms"] = median(copies);
    state.counters["present/memcpy"] = median(presents) / std::max(1e-9, median(copies));
    state.counters["output_memcpy_median_ms"] = median(outputCopies);
    state.counters["present/output_memcpy"] = median(presents) / std::max(1e-9, median(outputCopies));
    state.counters["x_server_cpu_ms_per_frame"] = serverMsPerFrame;
    display::closeDisplay();
}
BENCHMARK(PresentUnderXvfb)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
