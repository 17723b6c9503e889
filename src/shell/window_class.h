#pragma once
// The window class "KORVANEL" that the run's window is made from.
#include "platform/win/types.h"

namespace shell {

// RegisterClassA with the class's fields; once registered, later calls fail harmlessly.
win::BOOL registerWindowClass(win::HINSTANCE instance);

}  // namespace shell
