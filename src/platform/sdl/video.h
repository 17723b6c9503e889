#pragma once
// The SDL2 drivers of the window stand-ins: windows, the screen (DIB pictures, the virtual
// full-screen display scaled with its aspect kept) and the event source.
#include "platform/win/video_backend.h"

namespace sdl {

// Starts SDL video; false (with a message on stderr) when there is no display.
bool startVideo();

extern const win::WindowBackend windows;
extern const win::ScreenBackend screen;
extern const win::EventSource events;
extern const win::VideoBackend video;

}  // namespace sdl
