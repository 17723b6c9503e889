#pragma once
// Sound output on an SDL audio device whose callback renders.
#include "platform/audio_output.h"

namespace platform::sdl {

extern const AudioOutput audio;

}  // namespace platform::sdl
