// The kit's lifecycle: start-up, options, init and close, background play, suspend and resume.
#include <algorithm>

#include "base/debug_log.h"
#include "platform/clock.h"
#include "sound/kit_config.h"
#include "sound/kit_state.h"

namespace sound {

using kit::state;

namespace {

// Out-of-range numbers move to the nearest bound: a sampleRate of 1000 becomes 8000, a
// bufferFrames of 1024 becomes 512.
KitConfig clampedConfig(const KitConfig& c) {
    KitConfig out = c;
    out.sampleRate = std::clamp(c.sampleRate, 8000, 192000);
    out.bufferFrames = std::clamp(c.bufferFrames, kMinBufferFrames, kMaxBufferFrames);
    out.stereoSeparation = std::clamp(c.stereoSeparation, 0, 200);
    // A filter length not on offer, such as 3, becomes 0 instead of the nearest choice.
    if (std::find(kInterpolationChoices.begin(), kInterpolationChoices.end(), c.interpolationFilter) ==
        kInterpolationChoices.end())
        out.interpolationFilter = 0;
    return out;
}

}  // namespace

void soundStartup() { state.forceNoSound = 0; }

void soundSetOption(int option, int value) {
    if (option == kOptionForceNoSound) state.forceNoSound = value ? 1 : 0;
}

int soundInit() {
    if (state.initialised) soundClose();
    state.config = clampedConfig(kitConfig);
    if (!kit::openOutput()) return 0;
    // Room for the longest step renderPlay takes, kSubChunkFrames: 32 stereo frames, 64 floats.
    state.scratch.assign(size_t(kit::kSubChunkFrames) * 2, 0.0f);
    state.renderedFrames = 0;
    state.heardFloor = 0;
    state.frozen = false;
    // With a count of 0, heardFrame can't advance past frame 0 until the first render publishes
    // its own anchor.
    kit::publishAnchor(platform::nowNs(), 0, 0, state.latencyFrames);
    state.initialised = true;
    return 1;
}

void soundClose() {
    if (!state.initialised) return;
    kit::closeOutput();
    kit::freeAllModules();
    platform::audioOutput().release();
    state.initialised = false;
    state.background = false;
    state.suspended = false;
    state.frozen = false;
}

void soundStartBackground(int rate) {
    if (!state.initialised || state.background) return;
    state.background = true;
    state.backgroundRate = rate;
    // While suspended only the flag is kept; soundResume starts the player from it.
    if (!state.suspended) kit::runPlayer(true);
}

void soundStopBackground() {
    if (!state.background) return;
    state.background = false;
    if (!state.suspended) kit::runPlayer(false);
}

void soundSuspend() {
    if (!state.initialised || state.suspended) return;
    // Called for its effect on heardFloor, which is what heardFrame returns once frozen is set;
    // set frozen first and the floor would stay at an older estimate.
    kit::heardFrame();
    state.frozen = true;
    kit::closeOutput();
    state.suspended = true;
}

namespace {
// The output of now, opened where the music stands.
void reopenOutput() {
    if (!kit::openOutput()) {
        // The device went away while we were inactive: play on silently, positions still advance.
        base::debugLog("Sound output lost, playing silently.\n");
        state.forceNoSound = 1;
        kit::openOutput();
    }
    {
        // What the old device still held was never heard; the next sound is the next frame.
        std::lock_guard<std::mutex> lock(state.renderLock);
        kit::publishAnchor(platform::nowNs(), state.renderedFrames, 0, state.latencyFrames);
    }
    state.frozen = false;
    if (state.background) kit::runPlayer(true);
}
}  // namespace

void soundResume() {
    if (!state.suspended) return;
    state.suspended = false;
    reopenOutput();
}

void soundSwitchOutput() {
    // A suspended kit opens the output of the time when it resumes.
    if (!state.initialised || state.suspended) return;
    kit::heardFrame();
    state.frozen = true;
    kit::closeOutput();
    reopenOutput();
}

}  // namespace sound
