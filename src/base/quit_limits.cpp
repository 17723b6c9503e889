#include "base/quit_limits.h"

#include <cstdint>

#include "platform/clock.h"
#include "platform/fast_forward/fast_forward.h"
#include "platform/options.h"
#include "platform/termination.h"
#include "platform/win/messages.h"

namespace base {

namespace {
int64_t framesPresented = 0;
uint32_t runStart = 0;
bool escPosted = false;

void postEscape(win::HWND window) {
    if (escPosted) return;
    escPosted = true;
    win::PostMessageA(window, win::WM_KEYDOWN, win::VK_ESCAPE, 0);
}
}  // namespace

void startQuitLimits() {
    framesPresented = 0;
    runStart = platform::timeGetTime();
    escPosted = false;
}

void noteFramePresented(win::HWND window) {
    ++framesPresented;
    checkQuitLimits(window);
}

void checkQuitLimits(win::HWND window) {
    const platform::Options& o = platform::options;
    if (platform::terminationSignal()) postEscape(window);
    if (fast_forward::active()) return;  // they count from the start position
    if (o.maxFrames >= 0 && framesPresented >= o.maxFrames) postEscape(window);
    if (o.maxSeconds >= 0 && (platform::timeGetTime() - runStart) >= o.maxSeconds * 1000.0)
        postEscape(window);
}

}  // namespace base
