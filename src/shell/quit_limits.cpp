/*
 * Holds a run's presented frames and elapsed milliseconds against two optional limits and ends it
 * by the Esc path: windowProc turns the posted key into WM_CLOSE.
 */
#include "shell/quit_limits.h"

#include <cstdint>

#include "display/display.h"
#include "platform/clock.h"
#include "platform/options.h"
#include "platform/win/messages.h"

namespace shell {

namespace {
int64_t framesPresented = 0;
uint32_t runStart = 0;
bool escPosted = false;

void postEscape() {
    if (escPosted) return;
    escPosted = true;
    win::PostMessageA(display::mainWindow, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
}
}  // namespace

void startQuitLimits() {
    framesPresented = 0;
    runStart = platform::timeGetTime();
    escPosted = false;
}

void noteFramePresented() {
    ++framesPresented;
    checkQuitLimits();
}

void checkQuitLimits() {
    const platform::Options& o = platform::options;
    // A negative limit is off and 0 trips at the first check; 2 seconds trips once 2000 ms have
    // passed.
    if (o.maxFrames >= 0 && framesPresented >= o.maxFrames) postEscape();
    if (o.maxSeconds >= 0 && (platform::timeGetTime() - runStart) >= o.maxSeconds * 1000.0)
        postEscape();
}

}  // namespace shell
