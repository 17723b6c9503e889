#include "shell/window_proc.h"

#include <string>
#include "base/settings.h"

#include "platform/win/dialogs.h"
#include "platform/win/messages.h"
#include "platform/win/windows.h"
#include "runtime/clock.h"
#include "sound/music.h"

namespace shell {

namespace {

bool pausedByUser = false;

bool activationPauses() { return base::settings.runOnlyWhenActive || base::settings.fullscreen; }

// The demo stands still while the program is inactive (when the options say so) or while
// the user has paused it; the clock and the music are stopped once for both.
bool standsStill() { return (activationPauses() && !base::appActive) || pausedByUser; }

void followStillness(bool wasStill) {
    bool still = standsStill();
    if (wasStill && !still) {
        // The reverse of the order used for stopping: the clock runs again before the music does.
        runtime::resumeClock();
        sound::resumeMusic();
        runtime::updateClock();
    } else if (!wasStill && still) {
        runtime::updateClock();
        sound::suspendMusic();
        runtime::pauseClock();
    }
}

void activate(bool active) {
    if (!activationPauses()) {
        // Kept true when the options don't pause, so runGoesOn lets the pump return while another
        // program is in front.
        base::appActive = true;
        return;
    }
    bool wasStill = standsStill();
    base::appActive = active;
    followStillness(wasStill);
}

std::string captionBeforePause;

// The caption says so while the user has paused the run, so a still picture is not taken
// for a hung one.
void togglePause(win::HWND hwnd) {
    bool wasStill = standsStill();
    pausedByUser = !pausedByUser;
    followStillness(wasStill);
    if (!win::isWindow(hwnd)) return;
    if (pausedByUser) {
        captionBeforePause = hwnd->caption;
        win::SetWindowTextA(hwnd, (captionBeforePause + " (paused)").c_str());
    } else {
        win::SetWindowTextA(hwnd, captionBeforePause.c_str());
    }
}

}  // namespace

bool runGoesOn() { return base::appActive && !pausedByUser; }

void endPause() {
    if (pausedByUser) togglePause(nullptr);
}

win::LRESULT windowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    switch (message) {
        case win::WM_CLOSE: win::PostQuitMessage(0); return 0;
        case win::WM_ACTIVATEAPP: activate(wParam != 0); return 0;
        case win::WM_SETCURSOR:
            if (!base::settings.fullscreen) break;
            win::SetCursor(nullptr);
            return 0;
        case win::WM_KEYDOWN:
            if (wParam != win::VK_ESCAPE) break;
            win::PostMessageA(hwnd, win::WM_CLOSE, 0, 0);
            return 0;
        case win::WM_APP_PAUSE: togglePause(hwnd); return 0;
        default: break;
    }
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace shell
