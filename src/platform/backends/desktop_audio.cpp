#include "platform/backends/desktop_audio.h"

#include <cstdlib>

#include "platform/alsa/audio.h"
#include "platform/options.h"
#include "platform/pulse/audio.h"
#include "platform/sdl/audio.h"

namespace platform {

namespace {

const AudioOutput* const outputs[] = {&pulse::audio, &alsa::audio, &sdl::audio};
const AudioOutput* chosen = nullptr;

const AudioOutput& choose() {
    if (chosen) return *chosen;
    if (const AudioOutput* named = findAudioOutput(options.audioOutput)) return *(chosen = named);
    if (std::getenv("SDL_AUDIODRIVER")) return *(chosen = &sdl::audio);
    for (const AudioOutput* o : outputs)
        if (!o->available || o->available()) return *(chosen = o);
    return *(chosen = &sdl::audio);
}

bool open(const AudioRequest& request, AudioOpened* opened) { return choose().open(request, opened); }
void resume(int32_t wakeMs) { choose().resume(wakeMs); }
void pause() { choose().pause(); }
void close() { choose().close(); }
void release() { choose().release(); }
std::vector<std::string> devices() { return choose().devices(); }

}  // namespace

const AudioOutput desktopAudio{"desktop", open, resume, pause, close, release, devices};

const AudioOutput* findAudioOutput(const std::string& name) {
    for (const AudioOutput* o : outputs)
        if (name == o->name) return o;
    return nullptr;
}

}  // namespace platform
