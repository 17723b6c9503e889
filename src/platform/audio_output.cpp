/*
 * Keeps pointers to the two installed sound outputs without owning them, so both must outlive
 * their use here.
 */
#include "platform/audio_output.h"

#include "platform/installed.h"

namespace platform {

namespace {
const AudioOutput* output = nullptr;
const AudioOutput* silent = nullptr;
}  // namespace

void setAudioOutputs(const AudioOutput* o, const AudioOutput* s) {
    output = o;
    silent = s;
}

InstalledAudioOutputs installedAudioOutputs() { return {output, silent}; }

const AudioOutput& audioOutput() {
    const AudioOutput& o = installed(output, "audio output");
    // choose runs on each call, so the output may differ between calls.
    return o.choose ? o.choose() : o;
}
const AudioOutput& silentAudioOutput() { return installed(silent, "silent audio output"); }

}  // namespace platform
