// The kit's output: an SDL audio device whose callback is the player, or, for silent output,
// a thread of our own that renders and discards at real-time pace. Why a device can't be had
// goes to stderr: the debug log holds only the run's own lines around the kit's start.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/options.h"
#include "sound/kit_state.h"

namespace sound::kit {

namespace {

void audioCallback(void*, Uint8* stream, int len) {
    mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)), nowNs());
}

// Buffers a driver still holds ahead of the speaker when it asks for the next one. Disk and
// dummy consume our buffer right after the callback; ALSA keeps two periods, and we take the
// same for the sound servers, whose own latency SDL does not tell.
int64_t driverPeriods(const char* driver) {
    if (driver && (!std::strcmp(driver, "disk") || !std::strcmp(driver, "dummy"))) return 0;
    return 2;
}

void silentLoop() {
    // Wake every (1000 / rate) / 2 ms: 7 ms at the rate every music start asks for.
    int32_t periodMs = std::max(1, (1000 / std::max(1, state.backgroundRate)) / 2);
    int32_t frames = std::clamp(state.rate * periodMs / 1000, 1, kMaxChunkFrames);
    std::vector<float> discard(size_t(frames) * 2);
    int64_t start = nowNs();
    uint64_t done = 0;
    std::unique_lock<std::mutex> lock(state.silentMutex);
    while (!state.silentStop) {
        int64_t due = start + int64_t(done * 1000000000ull / uint64_t(state.rate));
        if (nowNs() >= due) {
            lock.unlock();
            mix(discard.data(), frames, due);
            lock.lock();
            done += uint64_t(frames);
            continue;
        }
        state.silentWake.wait_for(lock, std::chrono::nanoseconds(due - nowNs()));
    }
}

bool openDevice() {
    if (!state.sdlAudio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "korvanel: no sound output: %s\n", SDL_GetError());
            return false;
        }
        state.sdlAudio = true;
    }
    SDL_AudioSpec want{};
    want.freq = state.config.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(state.config.bufferFrames);
    want.callback = audioCallback;
    SDL_AudioSpec have{};
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    const char* name = state.config.outputDevice.empty() ? nullptr : state.config.outputDevice.c_str();
    state.device = SDL_OpenAudioDevice(name, 0, &want, &have, changes);
    if (!state.device && name) {
        std::fprintf(stderr, "korvanel: sound device not found, using the default: %s\n", SDL_GetError());
        state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    }
    if (!state.device) {
        std::fprintf(stderr, "korvanel: no sound output: %s\n", SDL_GetError());
        return false;
    }
    state.rate = have.freq;
    state.deviceFrames = have.samples;
    state.latencyFrames = driverPeriods(SDL_GetCurrentAudioDriver()) * have.samples;
    return true;
}

}  // namespace

bool openOutput() {
    state.silent = state.forceNoSound || platform::options.headless;
    if (state.silent) {
        state.rate = state.config.sampleRate;
        state.deviceFrames = 0;
        state.latencyFrames = 0;
        return true;
    }
    return openDevice();
}

void runPlayer(bool on) {
    if (state.silent) {
        bool running = state.silentThread.joinable();
        if (on && !running) {
            state.silentStop = false;
            state.silentThread = std::thread(silentLoop);
        } else if (!on && running) {
            {
                std::lock_guard<std::mutex> lock(state.silentMutex);
                state.silentStop = true;
            }
            state.silentWake.notify_all();
            state.silentThread.join();
        }
    } else if (state.device) {
        // Pausing waits for a callback that is under way, so the player has ended on return.
        SDL_PauseAudioDevice(state.device, on ? 0 : 1);
    }
}

void closeOutput() {
    runPlayer(false);
    if (state.device) SDL_CloseAudioDevice(state.device);
    state.device = 0;
}

}  // namespace sound::kit
