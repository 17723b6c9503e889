#include "shell/pump.h"

#include "display/display.h"
#include "platform/win/messages.h"
#include "runtime/part_start.h"
#include "shell/quit_limits.h"
#include "shell/settings.h"

namespace shell {

void pumpMessages() {
    checkQuitLimits();
    win::MSG msg{};
    for (;;) {
        if (runtime::abortPending()) return;
        while (win::PeekMessageA(&msg, display::mainWindow, 0, 0, win::PM_NOREMOVE)) {
            if (!win::GetMessageA(&msg, display::mainWindow, 0, 0)) {
                runtime::abortRun();
                if (runtime::abortPending()) return;
                continue;
            }
            win::TranslateMessage(&msg);
            win::DispatchMessageA(&msg);
        }
        if (appActive) return;
        win::WaitMessage();
        if (appActive) return;
    }
}

}  // namespace shell
