#pragma once
// The desktop's sound output, chosen when audioOutput() first asks: --audio-output when given; SDL's when
// SDL_AUDIODRIVER names one of its drivers; else PipeWire when it answers with a sound output
// (its own timing is exact from the first cycle, its PulseAudio service's is not), else
// PulseAudio when a server answers, else ALSA when its default PCM opens, else SDL.
#include <span>

#include "platform/audio_output.h"

namespace backends {

extern const platform::AudioOutput desktopAudio;

// The outputs it chooses from, in the order it prefers them.
std::span<const platform::AudioOutput* const> desktopOutputs();

}  // namespace backends
