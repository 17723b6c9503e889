#pragma once
// Sound output on an SDL audio device whose callback renders.
#include "platform/audio_output.h"

namespace sdl {

extern const platform::AudioOutput audio;

}  // namespace sdl
