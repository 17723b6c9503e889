#pragma once
// The Sound Setup dialog: output device, sample rate, buffer size, interpolation and stereo
// separation. The caller offers the choices and gets the user's values back on OK.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/types.h"

namespace win {

struct SoundSetupValues {
    std::string outputDevice;  // "" for the system default
    int32_t sampleRate;
    int32_t bufferFrames;
    int32_t interpolationFilter;
    int32_t stereoSeparation;  // percent, 0 to 200
};

struct SoundSetupChoices {
    std::vector<std::pair<std::string, std::string>> devices;  // name, description; besides the default
    std::vector<int32_t> sampleRates;
    std::vector<int32_t> bufferFrames;
    std::vector<std::pair<int32_t, std::string>> interpolationFilters;  // value, name
};

// True when the user pressed OK; values then hold the choices. A current value that is not
// among the choices is offered as well.
bool SoundSetupDialog(HWND owner, const SoundSetupChoices& choices, SoundSetupValues& values);

}  // namespace win
