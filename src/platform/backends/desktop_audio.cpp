#include "platform/backends/desktop_audio.h"

#include <cstdlib>

#include "platform/alsa/audio.h"
#include "platform/backends/backends.h"
#include "platform/options.h"
#include "platform/pulse/audio.h"
#include "platform/sdl/audio.h"

namespace backends {

using namespace platform;  // the table of backends installs the platform's stand-ins

namespace {

const AudioOutput* const outputs[] = {&pulse::audio, &alsa::audio, &sdl::audio};
const AudioOutput* chosen = nullptr;

const AudioOutput& choose() {
    if (chosen) return *chosen;
    if (const AudioOutput* named = findAudioOutput(options.audioOutput)) return *(chosen = named);
    if (std::getenv("SDL_AUDIODRIVER")) return *(chosen = &sdl::audio);
    for (const AudioOutput* o : desktopOutputs())
        if (!o->available || o->available()) return *(chosen = o);
    return *(chosen = &sdl::audio);
}

}  // namespace

std::span<const AudioOutput* const> desktopOutputs() { return outputs; }

const AudioOutput desktopAudio{"desktop", nullptr, nullptr, nullptr, nullptr,
                               nullptr,   nullptr, nullptr, choose};

}  // namespace backends
