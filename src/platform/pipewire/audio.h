#pragma once
// Sound output straight to PipeWire through its own API: every graph cycle tells when the
// buffer asked for will be played (the cycle's time and the delay to the device), so the
// position handed out needs no interpolation between a server's reports. A module of its
// own (libkorvanel-pipewire.so), loaded when PipeWire is first asked for.
#include "platform/audio_output.h"

namespace pipewire {

extern const platform::AudioOutput audio;

}  // namespace pipewire

// The module's entry point.
extern "C" [[gnu::visibility("default")]] const platform::AudioOutput* korvanel_pipewire_audio();
