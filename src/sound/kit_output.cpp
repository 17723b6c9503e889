// The kit's output: the backend's audio output, whose renders are the player, or the silent
// one for option 13. Why a device can't be had goes to stderr: the debug log holds only the
// run's own lines around the kit's start.
#include <algorithm>
#include <cstdio>

#include "sound/kit_state.h"

namespace sound::kit {

bool openOutput() {
    state.output = state.forceNoSound ? &platform::silentAudioOutput() : &platform::audioOutput();
    platform::AudioOpened opened;
    const platform::AudioRequest request{state.config.outputDevice, state.config.sampleRate,
                                         state.config.bufferFrames, mix};
    const bool ok = state.output->open(request, &opened);
    if (!opened.deviceMissing.empty())
        std::fprintf(stderr, "korvanel: sound device not found, using the default: %s\n",
                     opened.deviceMissing.c_str());
    if (!ok) {
        std::fprintf(stderr, "korvanel: %s: %s\n",
                     opened.outputStarted ? "no sound output" : "no sound system", opened.error.c_str());
        return false;
    }
    state.rate = opened.rate;
    state.deviceFrames = opened.bufferFrames;
    state.latencyFrames = opened.latencyFrames;
    state.positionStep = opened.offline ? 1 : kSubChunkFrames;
    return true;
}

void runPlayer(bool on) {
    if (!state.output) return;
    // An output without a clock of its own wakes every (1000 / rate) / 2 ms: 7 ms at the
    // rate every music start asks for.
    if (on)
        state.output->resume(std::max(1, (1000 / std::max(1, state.backgroundRate)) / 2));
    else
        state.output->pause();
}

void closeOutput() {
    if (state.output) state.output->close();
}

}  // namespace sound::kit
