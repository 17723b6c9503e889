#pragma once
// The sound output: a device that asks for interleaved stereo float frames on a thread of
// its own (SDL audio on a desktop), or the silent twin that asks at real-time pace and
// discards them. The sound kit talks only to this.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Fills frames (interleaved stereo float); wakeNs is the platform clock at the wake that
// asked for them, or when a silent output's buffer was due. aheadFrames is what the output
// still holds in front of this buffer, so its first frame reaches the speaker aheadFrames
// after wakeNs: measured for every buffer where the sound system tells it, else assumed.
using AudioRender = void (*)(float* out, int32_t frames, int64_t wakeNs, int64_t aheadFrames);

struct AudioRequest {
    std::string device;  // empty: the system default
    int32_t rate;
    int32_t bufferFrames;
    AudioRender render;
};

struct AudioOpened {
    int32_t rate = 0;           // what the device gave
    int32_t bufferFrames = 0;   // frames per render the device asks for; 0 when silent
    int64_t latencyFrames = 0;  // the aheadFrames to expect before the first render tells
    // Why it failed, or why the named device gave way to the default ("" when it didn't).
    std::string error, deviceMissing;
    bool outputStarted = true;  // false: the sound system itself could not start
    // Renders for a recording rather than a listener, so no render is too short to be worth
    // its cost: the kit then keeps each row's start to the frame.
    bool offline = false;
};

// A device open() takes by its name, and what a user knows it by.
struct AudioDevice {
    std::string name;
    std::string description;
};

struct AudioOutput {
    const char* name;
    bool (*open)(const AudioRequest& request, AudioOpened* opened);  // paused; false: none
    // Starts rendering; wakeMs is how often an output without a clock of its own renders.
    void (*resume)(int32_t wakeMs);
    void (*pause)();                        // waits for a render under way, so none runs on return
    void (*close)();                        // pauses first; the sound system stays up for the next open
    void (*release)();                      // lets go of the sound system after the last close
    std::vector<AudioDevice> (*devices)();  // what open() takes; the default is not listed
    bool (*available)() = nullptr;          // the sound system is there to open; null: always
    // An output that stands for a choice among others: audioOutput() gives what it chose.
    const AudioOutput& (*choose)() = nullptr;
};

// The backend's output, and the silent one that option 13 asks for on any backend.
void setAudioOutputs(const AudioOutput* output, const AudioOutput* silent);
// The two as set, for putting them back after a while with others.
struct InstalledAudioOutputs {
    const AudioOutput* output;
    const AudioOutput* silent;
};
InstalledAudioOutputs installedAudioOutputs();
const AudioOutput& audioOutput();
const AudioOutput& silentAudioOutput();

}  // namespace platform
