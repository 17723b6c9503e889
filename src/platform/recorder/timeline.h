#pragma once
// Recorded time, shared by the recorder's stand-ins. Time is counted in sound frames at
// kSoundRate; it moves only when the run looks at the clock (a small fixed step) or
// presents a picture (on to the video frame that shows it).
#include <cstdint>
#include <memory>

#include "platform/picture.h"
#include "platform/recorder/encoder.h"
#include "platform/win/messages.h"

namespace recorder {

constexpr int64_t kFramesPerMs = kSoundRate / 1000;  // sound frames in a millisecond
static_assert(kSoundRate % 1000 == 0, "recorded time is read in whole milliseconds");
constexpr int64_t kClockStep = kFramesPerMs;  // 1 ms of recorded time for each look at the clock

void presentPicture(std::shared_ptr<const platform::Picture> picture);  // the screen's new picture
bool recordingOver();  // the end came (--max-seconds, Ctrl-C): the run is asked to quit
extern const win::EventSource recordedEvents;  // which asks it

int64_t nsAt(int64_t samples);  // recorded time on the clock's nanosecond count

// The audio output's part: frames of sound from recorded sample `start`, silence while
// the kit's player does not run.
void renderRecordedSound(float* out, int64_t frames, int64_t start);

}  // namespace recorder
