// presentFrame per path on the headless stand-ins, in microseconds per frame, next to a
// plain memcpy of as many bytes as that path moves (the larger of the frame it reads and
// the picture it writes), in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/settings.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/present.h"
#include "platform/backends/backends.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/windows.h"

namespace {

// One row of the table. Both benchmarks look it up by index, so a row's presentFrame figure and
// its memcpy figure describe the same path.
struct Path {
    const char* name;
    const char* modes;  // empty: windowed
    int fw, fh;
    bool resize, twice;
    // Kept by hand in step with the sizes beside it, at two bytes a pixel: stretching 320x200 to
    // 800x600 reads 128,000 bytes and writes 960,000, so 960,000 counts.
    size_t bytes;
};

const Path kPaths[] = {
    {"copy 320x200", "320x200x16", 320, 200, false, false, 320 * 200 * 2},
    {"centre 320x200 in 640x480", "640x480x16", 320, 200, false, false, 320 * 200 * 2},
    {"stretch 320x200 to 800x600", "800x600x16", 320, 200, true, false, 800 * 600 * 2},
    {"stretch 320x200 to 320x240", "320x240x16", 320, 200, true, false, 320 * 240 * 2},
    {"doubling 320x200 to 640x480", "640x480x16", 320, 200, true, false, 640 * 480 * 2},
    {"windowed 320x200", "", 320, 200, false, false, 320 * 200 * 2},
    {"windowed double 320x200", "", 320, 200, false, true, 640 * 400 * 2},
    {"windowed 640x480 frame", "", 640, 480, false, false, 640 * 480 * 2},
};

// Rebuilds the display for one row. The old display is closed and the settings go back to their
// defaults first, so that no row inherits from the one before; the row's own settings and mode
// list are in place before the window is created.
void setUp(const Path& p) {
    // A static's initialiser runs on the first call only, so the guest memory, the backend and the
    // window class are set up once for all rows.
    static bool once = [] {
        guest::init();
        platform::options.headless = true;
        backends::installBackend(backends::headlessBackend);
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = win::DefWindowProcA;
        wc.lpszClassName = "KORVANEL";
        win::RegisterClassA(&wc);
        return true;
    }();
    (void)once;
    display::closeDisplay();
    display::state.frameWidth = display::state.frameHeight = 0;
    base::settings = base::Settings{};
    base::settings.fullscreen = p.modes[0] != 0;
    base::settings.resizeToFullscreen = p.resize;
    base::settings.doubleSize = p.twice;
    base::appActive = true;
    platform::options.headlessModes = p.modes;
    display::createDisplayWindow();
    display::setDisplayMode(p.fw, p.fh, 16);
    display::probePixelFormat();
    uint8_t* frame = guest::ptr(display::currentFrameBuffer(), uint32_t(p.fw * p.fh * 2));
    // A varied picture rather than one flat colour; the cast keeps the low byte, so i = 37 gives
    // 259 - 256 = 3.
    for (int i = 0; i < p.fw * p.fh * 2; ++i) frame[i] = uint8_t(i * 7);
}

void BM_presentFrame(benchmark::State& state) {
    const Path& p = kPaths[state.range(0)];
    setUp(p);
    for (int i = 0; i < 3; ++i) display::presentFrame();  // past the clearing frames
    for (auto _ : state) display::presentFrame();
    state.SetLabel(p.name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

void BM_memcpy(benchmark::State& state) {
    const Path& p = kPaths[state.range(0)];
    // Both vectors are written in full here, so first-touch page faults fall outside the timed
    // loop.
    std::vector<uint8_t> from(p.bytes, 1), to(p.bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Nothing reads the copy, so without these two calls the compiler could drop the memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(p.name);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.bytes));
}

// Registers one run per row of kPaths, passing its index as range(0); a new row is picked up by
// both benchmarks.
void names(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < int(sizeof kPaths / sizeof kPaths[0]); ++i) b->Arg(i);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_presentFrame)->Apply(names);
BENCHMARK(BM_memcpy)->Apply(names);

}  // namespace

BENCHMARK_MAIN();
