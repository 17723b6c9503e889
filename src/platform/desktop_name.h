#pragma once
// The name a desktop knows the program by: the class of its windows (X11's WM_CLASS, the
// Wayland app id), which the desktop entry names as its StartupWMClass, and its icon's.

namespace platform {

inline constexpr char kDesktopName[] = "korvanel";

}  // namespace platform
