#include "shell/window_proc.h"

#include "platform/win/messages.h"
#include "platform/win/windows.h"
#include "runtime/clock.h"
#include "base/settings.h"
#include "sound/music.h"

namespace shell {

namespace {
void activate(bool active) {
    if (!base::settings.runOnlyWhenActive && !base::settings.fullscreen) {
        base::appActive = true;
        return;
    }
    if (active && !base::appActive) {
        runtime::resumeClock();
        sound::resumeMusic();
        runtime::updateClock();
    } else if (!active && base::appActive) {
        runtime::updateClock();
        sound::suspendMusic();
        runtime::pauseClock();
    }
    base::appActive = active;
}
}  // namespace

win::LRESULT windowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    switch (message) {
        case win::WM_CLOSE:
            win::PostQuitMessage(0);
            return 0;
        case win::WM_ACTIVATEAPP:
            activate(wParam != 0);
            return 0;
        case win::WM_SETCURSOR:
            if (!base::settings.fullscreen) break;
            win::SetCursor(nullptr);
            return 0;
        case win::WM_KEYDOWN:
            if (wParam != win::VK_ESCAPE) break;
            win::PostMessageA(hwnd, win::WM_CLOSE, 0, 0);
            return 0;
        default: break;
    }
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace shell
