#pragma once
// The silent output: a thread of its own that renders and discards at real-time pace on the
// platform clock. Headless runs use it, and option 13 on any backend.
#include "platform/audio_output.h"

namespace headless {

extern const platform::AudioOutput silentAudio;

}  // namespace headless
