// Recorded time's audio output: no device and no thread. The sound kit's player renders
// when recorded time moves, exactly the frames of that interval.
#include <algorithm>

#include "platform/recorded_time.h"

namespace platform::recorded {

namespace {

AudioRender render = nullptr;
bool running = false;

bool open(const AudioRequest& request, AudioOpened* opened) {
    render = request.render;
    opened->rate = kSoundRate;
    opened->bufferFrames = 0;
    opened->latencyFrames = 0;
    opened->offline = true;
    return true;
}
void resume(int32_t) { running = render != nullptr; }
void pause() { running = false; }
void close() {
    running = false;
    render = nullptr;
}
void release() {}
std::vector<AudioDevice> devices() { return {}; }

constexpr int64_t kChunk = 8192;

}  // namespace

const AudioOutput audio{"recorder", open, resume, pause, close, release, devices};

void renderSound(float* out, int64_t frames, int64_t start) {
    std::fill(out, out + frames * 2, 0.0f);
    if (!running) return;
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min(kChunk, frames - done);
        // Stamped so that when the clock reads the chunk's last frame, the kit counts that
        // frame the one being heard.
        const int64_t last = start + done + n - 1;
        const int64_t span = nsAt(n - 1) - nsAt(0) + 1;
        render(out + done * 2, int32_t(n), nsAt(last) - span, 0);
        done += n;
    }
}

}  // namespace platform::recorded
