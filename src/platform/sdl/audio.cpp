#include "platform/sdl/audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/clock.h"

namespace sdl {

using namespace platform;  // the platform's stand-ins this driver implements

namespace {

SDL_AudioDeviceID device = 0;
bool subsystemHeld = false;
AudioRender render = nullptr;
int64_t aheadFrames = 0;  // SDL does not tell what its driver holds: assumed per driver

void callback(void*, Uint8* stream, int len) {
    render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)), nowNs(), aheadFrames);
}

// Buffers a driver still holds ahead of the speaker when it asks for the next one. Disk and
// dummy consume our buffer right after the callback; ALSA keeps two periods, and we take the
// same for the sound servers, whose own latency SDL does not tell.
int64_t driverPeriods(const char* driver) {
    if (driver && (!std::strcmp(driver, "disk") || !std::strcmp(driver, "dummy"))) return 0;
    return 2;
}

bool open(const AudioRequest& request, AudioOpened* opened) {
    if (!subsystemHeld) {
        // SIGTERM, SIGHUP and SIGINT are the player's (platform/termination.h), not SDL's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            opened->error = SDL_GetError();
            opened->outputStarted = false;
            return false;
        }
        subsystemHeld = true;
    }
    render = request.render;
    SDL_AudioSpec want{};
    want.freq = request.rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(request.bufferFrames);
    want.callback = callback;
    SDL_AudioSpec have{};
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    const char* name = request.device.empty() ? nullptr : request.device.c_str();
    device = SDL_OpenAudioDevice(name, 0, &want, &have, changes);
    if (!device && name) {
        opened->deviceMissing = SDL_GetError();
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    }
    if (!device) {
        opened->error = SDL_GetError();
        return false;
    }
    opened->rate = have.freq;
    opened->bufferFrames = have.samples;
    opened->latencyFrames = aheadFrames = driverPeriods(SDL_GetCurrentAudioDriver()) * have.samples;
    return true;
}

void resume(int32_t) {
    if (device) SDL_PauseAudioDevice(device, 0);
}

// Pausing waits for a callback that is under way, so the player has ended on return.
void pause() {
    if (device) SDL_PauseAudioDevice(device, 1);
}

void close() {
    pause();
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}

void release() {
    if (subsystemHeld) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemHeld = false;
}

std::vector<AudioDevice> devices() {
    std::vector<AudioDevice> names;
    // The output may hold the subsystem already; SDL counts the inits.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.push_back({name, name});
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

}  // namespace

const AudioOutput audio{"sdl", open, resume, pause, close, release, devices};

}  // namespace sdl
