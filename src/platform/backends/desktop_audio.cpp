#include "platform/backends/desktop_audio.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/alsa/audio.h"
#include "platform/backends/backends.h"
#include "platform/backends/driver_modules.h"
#include "platform/options.h"
#include "platform/pulse/audio.h"
#include "platform/sdl/audio.h"

namespace backends {

using namespace platform;  // the table of backends installs the platform's stand-ins

namespace {

// PipeWire's socket, where its clients look for it: without one there is no PipeWire to ask,
// and its module (with libpipewire) is not loaded at all.
bool pipewireSocket() {
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote && *remote ? remote : "pipewire-0";
    struct stat st {};
    if (name.front() == '/') return stat(name.c_str(), &st) == 0;
    for (const char* dir : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"})
        if (const char* path = std::getenv(dir); path && *path)
            return stat((std::string(path) + "/" + name).c_str(), &st) == 0;
    return false;
}

// PipeWire's own output is in a module: this row loads it when it is first asked anything.
bool pipewireOpen(const AudioRequest& request, AudioOpened* opened) {
    if (const AudioOutput* module = pipewireAudio()) return module->open(request, opened);
    opened->error = "the PipeWire module could not be loaded";
    opened->outputStarted = false;
    return false;
}
void pipewireResume(int32_t wakeMs) {
    if (const AudioOutput* module = pipewireAudio()) module->resume(wakeMs);
}
void pipewirePause() {
    if (const AudioOutput* module = pipewireAudio()) module->pause();
}
void pipewireClose() {
    if (const AudioOutput* module = pipewireAudio()) module->close();
}
void pipewireRelease() {
    if (const AudioOutput* module = pipewireAudio()) module->release();
}
std::vector<AudioDevice> pipewireDevices() {
    const AudioOutput* module = pipewireSocket() ? pipewireAudio() : nullptr;
    return module ? module->devices() : std::vector<AudioDevice>{};
}
bool pipewireAvailable() {
    const AudioOutput* module = pipewireSocket() ? pipewireAudio() : nullptr;
    return module && module->available();
}
const AudioOutput pipewireOutput{"pipewire",    pipewireOpen,    pipewireResume,  pipewirePause,
                                 pipewireClose, pipewireRelease, pipewireDevices, pipewireAvailable};

const AudioOutput* const outputs[] = {&pipewireOutput, &pulse::audio, &alsa::audio, &sdl::audio};
const AudioOutput* chosen = nullptr;

const AudioOutput& choose() {
    if (chosen) return *chosen;
    alsa::routeLibraryMessages();  // SDL's ALSA driver shares the library, and so its handler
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
