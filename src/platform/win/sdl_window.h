#pragma once
// The SDL2 backends of the window stand-ins: windows, the screen (DIB pictures, the
// virtual full-screen display scaled with its aspect kept) and the event source.
namespace win::sdl {

// Starts SDL video and installs the window, screen and event backends; false (with a
// message on stderr) when there is no display.
bool install();

}  // namespace win::sdl

namespace win {

// Headless windows: nothing is shown; a window that is shown becomes the active one, as
// on a desktop, so it gets WM_ACTIVATEAPP 1.
void installHeadlessWindows();

}  // namespace win
