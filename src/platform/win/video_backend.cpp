#include "platform/win/video_backend.h"

#include "platform/installed.h"

namespace win {

namespace {
const VideoBackend* backend = nullptr;
const VideoBackend* fallback = nullptr;
enum class State { NotTried, Ready, Failed } state = State::NotTried;

void use(const VideoBackend& drivers) {
    setWindowBackend(drivers.windows);
    setScreenBackend(drivers.screen);
    setEventSource(drivers.events);
}
}  // namespace

void setVideoBackend(const VideoBackend* b, const VideoBackend* f) {
    backend = b;
    fallback = f ? f : b;
    state = State::NotTried;
    use(*fallback);
}

bool startVideo() {
    const VideoBackend& chosen = platform::installed(backend, "video");
    if (state == State::NotTried) {
        state = !chosen.start || chosen.start() ? State::Ready : State::Failed;
        use(state == State::Ready ? chosen : *fallback);
    }
    return state == State::Ready;
}

}  // namespace win
