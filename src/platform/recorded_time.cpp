#include "platform/recorded_time.h"

#include <algorithm>

namespace platform::recorded {

namespace {

int fps = 60;
int64_t origin = 0;  // the clock's nanoseconds at time 0
Sink sink{};
int64_t nowAt = 0;     // recorded time, in sound frames
int64_t emitted = 0;   // video frames finished
int64_t handedOn = 0;  // of those, given to the sink
int64_t limit = -1;    // the length allowed in sound frames; -1: none
int64_t endAt = -1;    // where the limit ends time; -1: nowhere
bool isOver = false;
bool discarding = false;
std::shared_ptr<const Picture> shown;  // null: black, nothing shown yet
// Rendered and not yet handed on, from sound frame soundFrom on. The sound is rendered one
// frame ahead of time: at time t, the frame that begins at t is known, so the music
// position at t is that of the sound starting then.
std::vector<float> sound;
int64_t soundFrom = 0;

int64_t frameStart(int64_t k) { return (k * kSoundRate + fps - 1) / fps; }

int64_t renderedTo() { return soundFrom + int64_t(sound.size() / 2); }

void soundUpTo(int64_t t) {
    nowAt = std::max(nowAt, t);
    const int64_t from = renderedTo();
    if (nowAt + 1 <= from) return;
    sound.resize(sound.size() + size_t(nowAt + 1 - from) * 2);
    renderSound(sound.data() + (from - soundFrom) * 2, nowAt + 1 - from, from);
}

// The sound up to the end of the frame goes with it.
std::vector<float> takeSound(int64_t endFrame) {
    const size_t n = size_t(std::clamp<int64_t>(endFrame - soundFrom, 0, int64_t(sound.size() / 2))) * 2;
    std::vector<float> taken(sound.begin(), sound.begin() + std::ptrdiff_t(n));
    sound.erase(sound.begin(), sound.begin() + std::ptrdiff_t(n));
    soundFrom += int64_t(n / 2);
    return taken;
}

void handOnFrame() {
    std::vector<float> frameSound = takeSound(frameStart(emitted + 1));
    emitted++;
    if (discarding) return;
    handedOn++;
    if (sink.frame) sink.frame(shown, std::move(frameSound));
}

bool interrupted() { return sink.interrupted && sink.interrupted(); }

// Time moves on to t: every frame whose interval has ended is handed on, with its sound.
void advanceTo(int64_t t) {
    if (interrupted()) end();
    if (isOver) {
        nowAt = std::max(nowAt, t);
        return;
    }
    const bool ending = endAt >= 0 && t >= endAt;
    while (frameStart(emitted + 1) <= (ending ? endAt : t)) {
        soundUpTo(frameStart(emitted + 1));
        handOnFrame();
        if (interrupted()) {
            isOver = true;
            nowAt = std::max(nowAt, t);
            return;
        }
    }
    if (ending) {
        soundUpTo(std::max(nowAt, endAt));
        end();
        return;
    }
    soundUpTo(t);
}

uint32_t milliseconds() {
    advanceTo(nowAt + kClockStep);
    return uint32_t(uint64_t(nsAt(nowAt)) / 1000000u);
}

int64_t nanoseconds() { return nsAt(nowAt); }

}  // namespace

const Clock clock{nanoseconds, milliseconds};

int64_t nsAt(int64_t samples) {
    // Rounded up, so that a nanosecond count read back as sound frames gives the same frame;
    // from an origin of 0, whole milliseconds are whole kFramesPerMs.
    return origin + (samples * 1000000000 + kSoundRate - 1) / kSoundRate;
}

void start(int framesPerSecond, double limitSeconds, const Sink& s, int64_t originNs) {
    fps = std::max(1, framesPerSecond);
    origin = originNs;
    sink = s;
    nowAt = 0;
    emitted = 0;
    handedOn = 0;
    limit = limitSeconds >= 0 ? int64_t(limitSeconds * kSoundRate + 0.5) : -1;
    endAt = limit;
    isOver = false;
    discarding = false;
    shown = nullptr;
    sound.clear();
    soundFrom = 0;
}

void advanceBy(int64_t frames) { advanceTo(nowAt + std::max<int64_t>(0, frames)); }

// Frame k shows the picture presented while its interval lasts. The present ends the
// interval, so a part that asks the music where it is, draws and presents shows each
// moment of the music within one frame, and gets one frame for each present.
void present(std::shared_ptr<const Picture> picture) {
    if (isOver) return;
    shown = std::move(picture);
    advanceTo(frameStart(emitted + 1));
}

// The frame under way is completed, sound and all, so that sound and video end together;
// a frame that has not begun yet is left out.
void end() {
    if (isOver) return;
    const int64_t until = endAt >= 0 ? std::min(nowAt, endAt) : nowAt;
    if (until > frameStart(emitted) || handedOn == 0) {
        soundUpTo(frameStart(emitted + 1));
        handOnFrame();
    }
    isOver = true;
}

bool over() {
    if (interrupted()) end();
    return isOver;
}

void setDiscarding(bool on) {
    if (discarding && !on && limit >= 0) endAt = frameStart(emitted) + limit;
    discarding = on;
}

int64_t now() { return nowAt; }
int64_t framesHandedOn() { return handedOn; }
double secondsHandedOn() { return double(frameStart(handedOn)) / kSoundRate; }

std::vector<float> takeRest() {
    std::vector<float> rest = takeSound(frameStart(emitted));
    sound.clear();
    return rest;
}

}  // namespace platform::recorded
