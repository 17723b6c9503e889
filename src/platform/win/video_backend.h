#pragma once
// What shows our windows: the window, screen and event drivers of one system, started
// together. When it has no display, the fallback's (headless) serve instead.
#include "platform/win/messages.h"
#include "platform/win/screen.h"
#include "platform/win/windows.h"

namespace win {

struct VideoBackend {
    bool (*start)();  // null: nothing to start; false: no display
    const WindowBackend* windows;
    const ScreenBackend* screen;
    const EventSource* events;  // null: no platform events
    bool (*stop)() = nullptr;   // false or null: it goes on, started, into the next run
};

// The fallback serves until startVideo has started the backend.
void setVideoBackend(const VideoBackend* backend, const VideoBackend* fallback);
// Starts the backend on the first call; false when it had no display and the fallback serves.
bool startVideo();
// After a run's window is gone: a backend that stops is started afresh by the next startVideo.
void stopVideo();

}  // namespace win
