/*
 * Runs Sound Setup on a copy of the kit's settings and writes the fields back only after the user
 * confirms, so Cancel leaves config as it was.
 */
#include "shell/sound_config_dialog.h"

#include "platform/win/dialogs.h"
#include "platform/win/sound_setup.h"

namespace shell {

int editKitConfig(sound::KitConfig& config) {
    win::SoundSetupChoices choices{{}, sound::kSampleRateChoices, sound::kBufferFrameChoices, {}};
    for (const platform::AudioDevice& d : sound::listOutputDevices())
        choices.devices.emplace_back(d.name, d.description);
    // Values and names are paired by index (value 4, at index 3, shows as "Cubic"), so both lists
    // must keep the same length and order.
    for (size_t i = 0; i < sound::kInterpolationChoices.size(); ++i)
        choices.interpolationFilters.emplace_back(sound::kInterpolationChoices[i],
                                                  sound::kInterpolationNames[i]);
    win::SoundSetupValues values{config.outputDevice, config.sampleRate, config.bufferFrames,
                                 config.interpolationFilter, config.stereoSeparation};
    if (!win::SoundSetupDialog(win::GetActiveWindow(), choices, values)) return 0;
    config.outputDevice = values.outputDevice;
    config.sampleRate = values.sampleRate;
    config.bufferFrames = values.bufferFrames;
    config.interpolationFilter = values.interpolationFilter;
    config.stereoSeparation = values.stereoSeparation;
    return 1;
}

}  // namespace shell
