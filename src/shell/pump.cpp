/*
 * Serves the run's window: checks the quit limits and archive rebuilds once per call, then
 * dispatches waiting messages, blocking while the run may not go on.
 */
#include "shell/pump.h"

#include "base/quit_limits.h"
#include "base/settings.h"
#include "display/display.h"
#include "platform/win/messages.h"
#include "runtime/part_start.h"
#include "shell/watch.h"
#include "shell/window_proc.h"

namespace shell {

void pumpMessages() {
    base::checkQuitLimits(display::state.mainWindow);
    noticeRebuild();
    win::MSG msg{};
    for (;;) {
        if (runtime::abortPending()) return;
        // Peeking leaves the message queued, so that GetMessageA takes it and reports a quit by
        // returning 0.
        while (win::PeekMessageA(&msg, display::state.mainWindow, 0, 0, win::PM_NOREMOVE)) {
            if (!win::GetMessageA(&msg, display::state.mainWindow, 0, 0)) {
                runtime::abortRun();
                if (runtime::abortPending()) return;
                continue;
            }
            win::TranslateMessage(&msg);
            win::DispatchMessageA(&msg);
        }
        if (runGoesOn()) return;
        win::WaitMessage();
        if (runGoesOn()) return;
    }
}

}  // namespace shell
