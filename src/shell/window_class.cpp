/*
 * Registers the class that ties the run's window to windowProc; runSettingsDialog and runOnce both
 * call it and ignore the result.
 */
#include "shell/window_class.h"

#include "platform/win/resources.h"
#include "platform/win/windows.h"
#include "shell/window_proc.h"

namespace shell {

win::BOOL registerWindowClass(win::HINSTANCE instance) {
    win::WNDCLASSA wc{};
    // The two redraw styles repaint the whole window when its width or height changes.
    wc.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_SAVEBITS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = win::LoadIconA(instance, win::MAKEINTRESOURCEA(win::kProgramIcon));
    wc.hCursor = win::LoadCursorA(nullptr, win::IDC_ARROW);
    wc.lpszMenuName = "KORVANEL";
    wc.lpszClassName = "KORVANEL";
    return win::RegisterClassA(&wc);
}

}  // namespace shell
