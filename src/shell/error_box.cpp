/*
 * Shows an error text in a box that waits for OK; a main window handle that isn't a window gives
 * way to null, so the box then has no owner.
 */
#include "shell/error_box.h"

#include "display/display.h"
#include "platform/win/message_box.h"
#include "platform/win/windows.h"

namespace shell {

void showErrorBox(const char* text) {
    win::HWND owner = win::isWindow(display::mainWindow) ? display::mainWindow : nullptr;
    win::MessageBoxA(owner, text, "Korvanel Error", win::MB_OK);
}

}  // namespace shell
