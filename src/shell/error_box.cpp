/*
 * Reports an error in a modal box or as a printed line, both under one caption.
 */
#include "shell/error_box.h"

#include "display/display.h"
#include "platform/win/message_box.h"
#include "platform/win/windows.h"

namespace shell {

namespace {
const char kCaption[] = "Korvanel Error";
}

void showErrorBox(const char* text) {
    // Without a live window the box has no owner.
    win::HWND owner = win::isWindow(display::state.mainWindow) ? display::state.mainWindow : nullptr;
    win::MessageBoxA(owner, text, kCaption, win::MB_OK);
}

void printError(const char* text) { win::printMessageLine(text, kCaption); }

}  // namespace shell
