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

// SDL's audio, once for the process. Its ALSA driver runs a hot-plug thread that sleeps 100 ms
// at a time, and quitting the subsystem waits for that thread to wake: up to 100 ms at the end
// of every run and of the program, on a machine with no sound device too. Held until the
// process ends instead, the thread just ends with it.
bool holdSubsystem() {
    if (subsystemHeld) return true;
    // SIGTERM, SIGHUP and SIGINT are the player's (platform/termination.h), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    subsystemHeld = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return subsystemHeld;
}

bool open(const AudioRequest& request, AudioOpened* opened) {
    if (!holdSubsystem()) {
        opened->error = SDL_GetError();
        opened->outputStarted = false;
        return false;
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

// The subsystem stays held (holdSubsystem); the device is closed already.
void release() {}

std::vector<AudioDevice> devices() {
    std::vector<AudioDevice> names;
    if (!holdSubsystem()) return names;
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.push_back({name, name});
    return names;
}

}  // namespace

const AudioOutput audio{"sdl", open, resume, pause, close, release, devices};

}  // namespace sdl
