#pragma once
// The headless video drivers: windows that nothing shows, a 1024 x 768 desktop of 96 dots
// per inch that is always ours, and no platform events.
#include "platform/win/video_backend.h"

namespace headless {

extern const win::WindowBackend windows;
extern const win::ScreenBackend screen;
extern const win::VideoBackend video;

// For tests: the full screen is taken away, as a focus loss does on a desktop.
void takeFullscreenAway();

}  // namespace headless
