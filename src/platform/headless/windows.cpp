// Headless windows: nothing is shown; a window that is shown becomes the active one, as on
// a desktop, so it gets WM_ACTIVATEAPP 1.
#include "platform/headless/video.h"
#include "platform/win/messages.h"

namespace headless {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {
int activated;  // its address marks a window that was activated

void nothing(HWND) {}
void changed(HWND hwnd) {
    if (!hwnd->visible || hwnd->backend == &activated) return;
    hwnd->backend = &activated;
    PostMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
}
}  // namespace

const WindowBackend windows{nothing, nothing, changed, nullptr};

const VideoBackend video{nullptr, &windows, &screen, nullptr};

}  // namespace headless
