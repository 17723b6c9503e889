#pragma once
// Sound output straight to a PulseAudio server (or PipeWire's PulseAudio service): the
// server tells, for every buffer, how long until the buffer's first frame is played.
#include "platform/audio_output.h"

namespace pulse {

extern const platform::AudioOutput audio;

}  // namespace pulse
