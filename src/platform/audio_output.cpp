#include "platform/audio_output.h"

namespace platform {

namespace {
const AudioOutput* installed = nullptr;
}

void setAudioOutput(const AudioOutput* output) { installed = output; }
const AudioOutput* audioOutput() { return installed; }

}  // namespace platform
