#pragma once
// The window procedure of the class "KORVANEL": Esc and the close box end the run, the
// pointer stays hidden in full-screen, losing the foreground may pause the demo, and the
// Pause key (WM_APP_PAUSE) pauses and resumes it as losing and regaining the foreground do.
#include "platform/win/types.h"

namespace shell {

win::LRESULT windowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

bool runGoesOn();  // active and not paused: the pump may return to the demo
void endPause();   // a run that ends paused leaves the clock running for the next

}  // namespace shell
