#pragma once
// The sound kit's configuration dialog: kitConfig shown in Sound Setup (output device,
// sample rate, buffer size, interpolation and stereo separation). Installed with
// sound::setConfigEditor.
#include "sound/kit_config.h"

namespace shell {

// Gives 1 when the user pressed OK (config then holds the choices), else 0.
int editKitConfig(sound::KitConfig& config);

}  // namespace shell
