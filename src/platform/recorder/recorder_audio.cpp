// The recording's audio output: no device and no thread. The sound kit's player renders
// when recorded time moves, exactly the frames of that interval.
#include <algorithm>

#include "platform/audio_output.h"
#include "platform/recorder/encoder.h"
#include "platform/recorder/timeline.h"

namespace platform::recorder {

namespace {

RenderSound render = nullptr;
bool running = false;

bool open(RenderSound r, int32_t* rate) {
    render = r;
    *rate = kSoundRate;
    return true;
}
void run(bool on) { running = on && render; }
void close() {
    running = false;
    render = nullptr;
}

constexpr int64_t kChunk = 8192;

}  // namespace

extern const AudioOutput recordedAudio{open, run, close};

void renderRecordedSound(float* out, int64_t frames, int64_t start) {
    std::fill(out, out + frames * 2, 0.0f);
    if (!running) return;
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min(kChunk, frames - done);
        // Stamped so that once the clock reads the chunk's end, the kit counts it all heard.
        const int64_t end = start + done + n;
        render(out + done * 2, int32_t(n), nsAt(end) - (nsAt(n) + 1));
        done += n;
    }
}

}  // namespace platform::recorder
