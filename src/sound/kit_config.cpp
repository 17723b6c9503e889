/*
 * Holds the process's one KitConfig and hands it to the registered editor; with none registered,
 * soundConfigDialog gives 0, as on Cancel.
 */
#include "sound/kit_config.h"

#include "platform/audio_output.h"
#include "sound/sound_kit.h"

namespace sound {

KitConfig kitConfig;

namespace {
ConfigEditor configEditor = nullptr;
}

void setConfigEditor(ConfigEditor editor) { configEditor = editor; }

int soundConfigDialog() { return configEditor ? configEditor(kitConfig) : 0; }

std::vector<platform::AudioDevice> listOutputDevices() { return platform::audioOutput().devices(); }

}  // namespace sound
