/*
 * Gathers the overlay's text each time a frame is shown. Part start and end set which part is
 * named and restart the processor time measurement; noteFrameShown records the time of each frame
 * and, while the overlay is visible, builds the lines from those times, the part's processor time
 * and the music and tick counters.
 */
#include "runtime/overlay_figures.h"

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/overlay.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/clock.h"
#include "runtime/run.h"
#include "sound/music.h"

namespace runtime {

namespace {

bool partRuns = false;
uint32_t partEntry = 0;
std::deque<int64_t> shownAt;  // when the frames of the last second were shown
// -1 means no earlier reading. Part start and end both restore it, so a difference never spans two
// parts.
int64_t cpuAtLastFrame = -1;

constexpr int64_t kSecondNs = 1000000000;

std::string format(const char* pattern, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

void notePartStarted(uint32_t entry) {
    partRuns = true;
    partEntry = entry;
    cpuAtLastFrame = -1;
}

void notePartEnded() {
    partRuns = false;
    cpuAtLastFrame = -1;
}

void noteFrameShown() {
    const int64_t now = platform::monotonicNs();
    // Old times are dropped, but the last two stay even when over a second apart, so a slow
    // picture still has an interval.
    shownAt.push_back(now);
    while (shownAt.size() > 2 && now - shownAt.front() > kSecondNs) shownAt.pop_front();
    if (!platform::overlayShown) return;  // counted all the same, so it is right when turned on

    std::vector<std::string> lines;
    lines.push_back(partRuns ? format("PART AT %X  SCRIPT %d", unsigned(partEntry), int(scriptPos))
                             : format("PICTURE  SCRIPT %d", int(scriptPos)));
    const size_t n = shownAt.size();
    const double intervalMs = n >= 2 ? double(shownAt[n - 1] - shownAt[n - 2]) / 1e6 : 0.0;
    // n times enclose n - 1 intervals: frames at 0, 20 and 40 ms give 2 intervals in 40 ms, or 50
    // FPS.
    const double fps = n >= 2 ? double(n - 1) * 1e9 / double(shownAt.back() - shownAt.front()) : 0.0;
    lines.push_back(format("%.1f FPS  FRAME %.1f MS", fps, intervalMs));
    const int64_t cpu = partRuns ? sandbox::partCpuNs() : -1;
    if (cpu >= 0 && cpuAtLastFrame >= 0)
        lines.push_back(format("PART CPU %.1f MS A FRAME", double(cpu - cpuAtLastFrame) / 1e6));
    else
        lines.push_back("PART CPU -");
    cpuAtLastFrame = cpu;
    const int tick = sound::musicPlaying ? sound::soundGetTick(sound::currentPlayHandle) : 0;
    lines.push_back(format("ORDER %d  ROW %d  TICK %d", int(musicOrder()), int(musicRow()), tick));
    lines.push_back(format("TICKS %d", int(tickCounter())));
    platform::setOverlayLines(std::move(lines));
}

}  // namespace runtime
