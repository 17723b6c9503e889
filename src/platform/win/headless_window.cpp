#include "platform/win/messages.h"
#include "platform/win/sdl_window.h"
#include "platform/win/windows.h"

namespace win {

namespace {
int activated;  // its address marks a window that was activated

void nothing(HWND) {}
void changed(HWND hwnd) {
    if (!hwnd->visible || hwnd->backend == &activated) return;
    hwnd->backend = &activated;
    PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
}
const WindowBackend headless{nothing, nothing, changed};
}  // namespace

void installHeadlessWindows() { setWindowBackend(&headless); }

}  // namespace win
