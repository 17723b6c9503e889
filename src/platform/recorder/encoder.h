#pragma once
// The file being written: muxer and encoders on a thread of their own, fed through a short
// queue so that the run waits for the encoder only when it is that far ahead.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/record_settings.h"
#include "platform/recorded_time.h"

namespace recorder {

using platform::recorded::kSoundRate;

// One video frame (null: black, nothing shown yet) and the sound, interleaved stereo,
// recorded since the item before.
struct FrameItem {
    std::shared_ptr<const platform::Picture> picture;
    std::vector<float> sound;
};

void encoderStart(const platform::RecordSettings& settings);  // starts the thread
void encoderPush(FrameItem item);                             // waits while the queue is full
// The last sound, then the file is completed (or removed when !keep). An empty string
// when it was written; otherwise why not.
std::string encoderFinish(std::vector<float> sound, bool keep);
int64_t encodedBytes();  // written so far

}  // namespace recorder
