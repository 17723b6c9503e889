#pragma once
// A modal GtkMessageDialog with the caption, the text and an OK button: the message box,
// and the notices of the file chooser.
#include <string>

#include "platform/win/types.h"

namespace gtk {

// The same box for any notice; needs a ready GTK session.
void gtkShowMessage(win::HWND owner, const std::string& caption, const std::string& text, bool error);

}  // namespace gtk
