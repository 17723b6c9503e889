// Recorded time. Frame k of the video covers [k, k + 1) / fps and shows what was on screen
// at its end; a present ends the frame under way, and every other look at the clock costs
// kClockStep, so a part that spins on the tick counter still gets there. The sound of each
// interval is rendered as time crosses it. All of it runs on the program's thread.
#include "platform/recorder/recorder.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/disk_room.h"
#include "platform/new_file.h"
#include "platform/recorder/encoder.h"
#include "platform/recorder/progress.h"
#include "platform/recorder/timeline.h"
#include "platform/win/messages.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

RecordSettings settings;
int64_t now = 0;      // recorded time, in sound frames
int64_t emitted = 0;  // video frames handed to the encoder
int64_t endAt = -1;   // --max-seconds in sound frames; -1: none
bool over = false;    // nothing more is recorded
bool quitPosted = false;
std::shared_ptr<const Picture> shown;  // null: black, nothing shown yet
// Rendered and not yet handed on, from sound frame soundFrom on. The sound is rendered one
// frame ahead of time: at time t, the frame that begins at t is known, so the music
// position at t is that of the sound starting then.
std::vector<float> sound;
int64_t soundFrom = 0;
volatile sig_atomic_t interrupted = 0;
int outputDir = -1;    // the directory of the file, for the room left on its disk
bool diskLow = false;  // the recording ends, complete, before the disk is full
std::chrono::steady_clock::time_point wallStart, lastProgress;

// What may still be on its way to the file when the disk is looked at: the encoder's queue
// and lanes (8 frames each at most, see encoder.cpp and video_lanes.cpp), each frame no larger
// than its raw pixels, and what the muxer holds of a cluster and the end of the file.
uint64_t bytesOnTheirWay() {
    const uint64_t pixels = settings.width ? uint64_t(settings.width) * uint64_t(settings.height)
                            : shown        ? uint64_t(shown->width) * uint64_t(shown->height)
                                           : 320 * 200;
    return 24 * pixels * 3 + (8u << 20);
}

int64_t frameStart(int64_t k) { return (k * kSoundRate + settings.fps - 1) / settings.fps; }

Progress progress() {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return {double(frameStart(emitted)) / kSoundRate, emitted, wall, encodedBytes()};
}

int64_t renderedTo() { return soundFrom + int64_t(sound.size() / 2); }

void soundUpTo(int64_t t) {
    now = std::max(now, t);
    const int64_t from = renderedTo();
    if (now + 1 <= from) return;
    sound.resize(sound.size() + size_t(now + 1 - from) * 2);
    renderRecordedSound(sound.data() + (from - soundFrom) * 2, now + 1 - from, from);
}

// The sound up to the end of the frame goes with it.
std::vector<float> takeSound(int64_t end) {
    const size_t n = size_t(std::clamp<int64_t>(end - soundFrom, 0, int64_t(sound.size() / 2))) * 2;
    std::vector<float> taken(sound.begin(), sound.begin() + std::ptrdiff_t(n));
    sound.erase(sound.begin(), sound.begin() + std::ptrdiff_t(n));
    soundFrom += int64_t(n / 2);
    return taken;
}

void handOnFrame() {
    encoderPush({shown, takeSound(frameStart(emitted + 1))});
    emitted++;
    if (outputDir >= 0 && !diskLow) {
        if (const std::string low = diskRoomShort(outputDir, bytesOnTheirWay()); !low.empty()) {
            diskLow = true;
            std::fprintf(stderr, "\nkorvanel: the recording stops here, complete: %s that holds %s\n",
                         low.c_str(), settings.path.c_str());
        }
    }
    const auto t = std::chrono::steady_clock::now();
    if (t - lastProgress >= std::chrono::milliseconds(250)) {
        lastProgress = t;
        showProgress(progress());
    }
}

// The frame under way is completed, sound and all, so that sound and video end together;
// a frame that has not begun yet is left out.
void endRecording() {
    if (over) return;
    const int64_t limit = endAt >= 0 ? std::min(now, endAt) : now;
    if (limit > frameStart(emitted) || emitted == 0) {
        soundUpTo(frameStart(emitted + 1));
        handOnFrame();
    }
    over = true;
}

// Time moves on to t: every frame whose interval has ended is handed on, with its sound.
void advanceTo(int64_t t) {
    if (interrupted || diskLow) endRecording();
    if (over) {
        now = std::max(now, t);
        return;
    }
    const bool ending = endAt >= 0 && t >= endAt;
    while (!diskLow && frameStart(emitted + 1) <= (ending ? endAt : t)) {
        soundUpTo(frameStart(emitted + 1));
        handOnFrame();
    }
    if (diskLow) {
        over = true;
        now = std::max(now, t);
        return;
    }
    if (ending) {
        soundUpTo(std::max(now, endAt));
        endRecording();
        return;
    }
    soundUpTo(t);
}

uint32_t recordedMs() {
    advanceTo(now + kClockStep);
    return uint32_t(now / kFramesPerMs);
}

int64_t recordedNs() { return nsAt(now); }

// The end is taken by the run as a quit message, the way the close box ends it.
void pumpEvents(int timeoutMs) {
    if (recordingOver() && !quitPosted) {
        quitPosted = true;
        win::PostQuitMessage(0);
    }
    // Nothing else ever arrives. A timed wait passes in recorded time, at once; an endless
    // one only gives a signal the time to come.
    if (timeoutMs > 0)
        advanceTo(now + int64_t(timeoutMs) * kFramesPerMs);
    else if (timeoutMs < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void onSignal(int) { interrupted = 1; }

void catchSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program at once
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

const Clock recordedClock{recordedNs, recordedMs};
const win::EventSource recordedEvents{pumpEvents};

int64_t nsAt(int64_t samples) {
    // Rounded up, so that a nanosecond count read back as sound frames gives the same frame.
    return (samples * 1000000000 + kSoundRate - 1) / kSoundRate;
}

// Frame k shows the picture presented while its interval [k, k + 1) / fps lasts. The
// present ends the interval, so a part that asks the music where it is, draws and presents
// shows each moment of the music within one frame, and gets one frame for each present.
void presentPicture(std::shared_ptr<const Picture> picture) {
    if (over) return;
    shown = std::move(picture);
    advanceTo(frameStart(emitted + 1));
}

bool recordingOver() {
    if (interrupted || diskLow) endRecording();
    return over;
}

void startRecording(const RecordSettings& s) {
    settings = s;
    now = 0;
    emitted = 0;
    endAt = s.maxSeconds >= 0 ? int64_t(s.maxSeconds * kSoundRate + 0.5) : -1;
    over = false;
    quitPosted = false;
    shown = nullptr;
    sound.clear();
    soundFrom = 0;
    interrupted = 0;
    diskLow = false;
    if (outputDir >= 0) ::close(outputDir);
    std::string why;
    const std::string dir = std::filesystem::path(s.path).parent_path().string();
    outputDir = openDirectory(dir.empty() ? "." : dir, why);
    wallStart = std::chrono::steady_clock::now();
    lastProgress = wallStart - std::chrono::seconds(1);  // the line shows from the first frame
    catchSignals();
    encoderStart(s);
}

bool finishRecording(bool keep) {
    endRecording();
    const Progress p = progress();
    const std::string error = encoderFinish(takeSound(frameStart(emitted)), keep);
    sound.clear();
    if (!error.empty()) {
        std::fprintf(stderr, "korvanel: %s\n", error.c_str());
        return false;
    }
    if (keep) showSummary({p.recordedSeconds, p.frames, p.wallSeconds, encodedBytes()}, settings.path);
    return true;
}

bool recordingInterrupted() { return interrupted != 0; }

}  // namespace recorder

extern "C" const recorder::RecorderDriver* korvanel_recorder_driver() {
    using namespace recorder;
    static const RecorderDriver driver{&recordedVideo, &recordedAudio,  &recordedClock,
                                       startRecording, finishRecording, recordingInterrupted};
    return &driver;
}
