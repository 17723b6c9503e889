#pragma once
// The sound kit's own settings, chosen in its configuration dialog. They live for the
// process and take effect at the next soundInit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace sound {

struct KitConfig {
    std::string outputDevice;         // the audio output's device name; empty: the system default
    int32_t sampleRate = 44100;       // frames per second
    int32_t bufferFrames = 256;       // device buffer, at most kMaxBufferFrames
    int32_t interpolationFilter = 0;  // taps: 0 the library default, 1 none, 2 linear, 4 cubic, 8 sinc
    int32_t stereoSeparation = 100;   // percent, 0 (mono) to 200
};

extern KitConfig kitConfig;

constexpr int32_t kMaxBufferFrames = 512;
constexpr int32_t kMinBufferFrames = 64;

// The values the dialog offers; any value is accepted and clamped at soundInit.
inline const std::vector<int32_t> kSampleRateChoices = {22050, 32000, 44100, 48000};
inline const std::vector<int32_t> kBufferFrameChoices = {128, 256, 512};
inline const std::vector<int32_t> kInterpolationChoices = {0, 1, 2, 4, 8};
inline const std::vector<const char*> kInterpolationNames = {"Default", "None", "Linear", "Cubic",
                                                             "Windowed sinc"};

// The output devices the audio output can open now; the default device ("") is not listed.
std::vector<platform::AudioDevice> listOutputDevices();

// The dialog that edits kitConfig belongs to the shell, which registers it here;
// soundConfigDialog runs it. The editor gives 1 when the user confirmed.
using ConfigEditor = int (*)(KitConfig& config);
void setConfigEditor(ConfigEditor editor);

}  // namespace sound
