#include "sound/kit_config.h"

#include <SDL.h>

#include "platform/options.h"
#include "sound/sound_kit.h"

namespace sound {

KitConfig kitConfig;

namespace {
ConfigEditor configEditor = nullptr;
}

void setConfigEditor(ConfigEditor editor) { configEditor = editor; }

int soundConfigDialog() { return configEditor ? configEditor(kitConfig) : 0; }

std::vector<std::string> listOutputDevices() {
    std::vector<std::string> names;
    if (platform::options.headless) return names;
    // The kit may hold the subsystem already; SDL counts the inits.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

}  // namespace sound
