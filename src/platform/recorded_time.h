#pragma once
// Recorded time: a clock that moves only when the run looks at it (a small fixed step),
// waits (by the time asked, at once) or presents a picture (on to the end of the video frame
// under way), with the sound of each interval rendered as time crosses it. Frame k covers
// [k, k + 1) / fps and shows what was on screen at its end. A recording hands each frame
// and its sound to the encoder; a fast-forward lets them go. All on the program's thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/picture.h"

namespace platform::recorded {

constexpr int kSoundRate = 48000;                    // time is counted in sound frames
constexpr int64_t kFramesPerMs = kSoundRate / 1000;  // sound frames in a millisecond
static_assert(kSoundRate % 1000 == 0, "recorded time is read in whole milliseconds");
constexpr int64_t kClockStep = kFramesPerMs;  // 1 ms of recorded time for each look at the clock

struct Sink {
    // A finished frame (picture null: black, nothing shown yet) and the sound, interleaved
    // stereo, since the frame before.
    void (*frame)(std::shared_ptr<const Picture> picture, std::vector<float> sound);
    // Null: never. True ends the time: no frame is begun after, the one under way is completed.
    bool (*interrupted)();
};

// Time 0, nothing shown; the clock reads originNs then. limitSeconds < 0: no end but end();
// else the time ends there.
void start(int fps, double limitSeconds, const Sink& sink, int64_t originNs = 0);

void advanceBy(int64_t frames);                        // a wait of that many sound frames
void present(std::shared_ptr<const Picture> picture);  // the screen's new picture
void end();   // the frame under way is completed, sound and all; nothing is handed on after
bool over();  // end() came, or the limit, or the sink's interruption

// While discarding, finished frames and their sound go nowhere, and time runs as ever. When
// it stops, the limit counts from that moment and the frame under way is the first handed on.
void setDiscarding(bool on);

int64_t now();                  // in sound frames
int64_t framesHandedOn();       // video frames given to the sink
double secondsHandedOn();       // their length
int64_t nsAt(int64_t samples);  // the clock's nanosecond count at that recorded time
std::vector<float> takeRest();  // the sound after the last frame handed on

extern const Clock clock;        // each look at the milliseconds costs kClockStep
extern const AudioOutput audio;  // the kit's player renders as time moves, exactly that interval

// The audio output's part: frames of sound from recorded sample `start`, silence while the
// kit's player does not run.
void renderSound(float* out, int64_t frames, int64_t start);

}  // namespace platform::recorded
