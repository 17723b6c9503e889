/*
 * Puts one system's window, screen and event drivers in place as a set. The fallback's set goes in
 * first, and the first startVideo after that installs whichever set was chosen.
 */
#include "platform/win/video_backend.h"

#include "platform/installed.h"

namespace win {

namespace {
platform::StartedOnce<VideoBackend> video;

void use(const VideoBackend& drivers) {
    setWindowBackend(drivers.windows);
    setScreenBackend(drivers.screen);
    setEventSource(drivers.events);
}
}  // namespace

void setVideoBackend(const VideoBackend* b, const VideoBackend* f) {
    video.install(b, f);
    use(video.fallback());
}

bool startVideo() {
    const bool first = !video.tried();
    const VideoBackend& chosen = video.use("video");
    if (first) use(chosen);  // the drivers in place now serve until the next install
    return video.started();
}

void stopVideo() {
    if (!video.started()) return;
    const VideoBackend& running = video.use("video");
    // Without a stop function, or when stop returns false, the started state is kept for the next
    // startVideo.
    if (running.stop && running.stop()) video.reset();
}

}  // namespace win
