#pragma once
// The desktop's message box: a modal GtkMessageDialog with the caption, the text and an
// OK button. Install with setMessageBoxBackend; without a display it shows nothing.
#include <string>

#include "platform/win/types.h"

namespace win {

int gtkMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The same box for any notice; needs a ready GTK session.
void gtkShowMessage(HWND owner, const std::string& caption, const std::string& text, bool error);

}  // namespace win
