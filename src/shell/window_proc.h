#pragma once
// The window procedure of the class "KORVANEL": Esc and the close box end the run, the
// pointer stays hidden in full-screen, and losing the foreground may pause the demo.
#include "platform/win/types.h"

namespace shell {

win::LRESULT windowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace shell
