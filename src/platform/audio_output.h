#pragma once
// An audio output that a backend puts in place of the sound kit's own (an SDL device, or the
// silent real-time thread). The output calls render whenever it wants sound, from whatever
// thread drives it; render fills frames of interleaved stereo float that begin to be heard
// at timeNs on the clock's nanosecond count.
#include <cstdint>

namespace platform {

using RenderSound = void (*)(float* out, int32_t frames, int64_t timeNs);

struct AudioOutput {
    bool (*open)(RenderSound render, int32_t* rate);  // the rate is the output's own
    void (*run)(bool on);                             // render is called only while on
    void (*close)();
};

void setAudioOutput(const AudioOutput* output);  // nullptr: the kit's own outputs
const AudioOutput* audioOutput();

}  // namespace platform
