// A recording runs in recorded time (platform/recorded_time.h): each finished frame and its
// sound go to the encoder, and a progress line shows on a terminal. The end of the time
// (--max-seconds, Ctrl-C, a disk about to fill) is taken by the run as a quit message. All of it runs on the
// program's thread.
#include "platform/recorder/recorder.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/disk_room.h"
#include "platform/new_file.h"
#include "platform/recorded_time.h"
#include "platform/recorder/encoder.h"
#include "platform/recorder/progress.h"
#include "platform/win/messages.h"

namespace recorder {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

RecordSettings settings;
bool quitPosted = false;
volatile sig_atomic_t interrupted = 0;
int outputDir = -1;                       // the directory of the file, for the room left on its disk
bool diskLow = false;                     // the recording ends, complete, before the disk is full
int shownWidth = 320, shownHeight = 200;  // the last picture's size
std::chrono::steady_clock::time_point wallStart, lastProgress;

// What may still be on its way to the file when the disk is looked at: the encoder's queue
// and lanes (8 frames each at most, see encoder.cpp and video_lanes.cpp), each frame no larger
// than its raw pixels, and what the muxer holds of a cluster and the end of the file.
uint64_t bytesOnTheirWay() {
    const uint64_t pixels = settings.width ? uint64_t(settings.width) * uint64_t(settings.height)
                                           : uint64_t(shownWidth) * uint64_t(shownHeight);
    return 24 * pixels * 3 + (8u << 20);
}

Progress progress() {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return {recorded::secondsHandedOn(), recorded::framesHandedOn(), wall, encodedBytes()};
}

void encodeFrame(std::shared_ptr<const Picture> picture, std::vector<float> sound) {
    if (picture) {
        shownWidth = picture->width;
        shownHeight = picture->height;
    }
    encoderPush({std::move(picture), std::move(sound)});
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

bool stopNow() { return interrupted || diskLow; }

void pumpEvents(int timeoutMs) {
    if (recorded::over() && !quitPosted) {
        quitPosted = true;
        win::PostQuitMessage(0);
    }
    // Nothing else ever arrives. A timed wait passes in recorded time, at once; an endless
    // one only gives a signal the time to come.
    if (timeoutMs > 0)
        recorded::advanceBy(int64_t(timeoutMs) * recorded::kFramesPerMs);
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

const win::EventSource recordedEvents{pumpEvents};

void startRecording(const RecordSettings& s) {
    settings = s;
    quitPosted = false;
    interrupted = 0;
    diskLow = false;
    shownWidth = 320;
    shownHeight = 200;
    if (outputDir >= 0) ::close(outputDir);
    std::string why;
    const std::string dir = std::filesystem::path(s.path).parent_path().string();
    outputDir = openDirectory(dir.empty() ? "." : dir, why);
    wallStart = std::chrono::steady_clock::now();
    lastProgress = wallStart - std::chrono::seconds(1);  // the line shows from the first frame
    catchSignals();
    recorded::start(s.fps, s.maxSeconds, {encodeFrame, stopNow});
    encoderStart(s);
}

bool finishRecording(bool keep) {
    recorded::end();
    const Progress p = progress();
    const std::string error = encoderFinish(recorded::takeRest(), keep);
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
    static const RecorderDriver driver{
        &recordedVideo,  &platform::recorded::audio, &platform::recorded::clock, startRecording,
        finishRecording, recordingInterrupted};
    return &driver;
}
