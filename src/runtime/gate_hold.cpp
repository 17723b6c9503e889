#include "runtime/gate_hold.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/word_wait.h"
#include "runtime/clock.h"
#include "runtime/gates.h"
#include "sound/music.h"
#include "sound/sound_kit.h"

namespace runtime {

bool holdSpinningParts = true;

namespace {

// What the part saw at the last reply. The part may write the counter and the position
// itself; a change it made counts as a change, so its call is not held.
struct Shown {
    bool valid = false;
    uint32_t ms = 0;
    int32_t ticks = 0;
    uint8_t position[2] = {0, 0};
    uint32_t renderStamp = 0;
};
Shown shown;

bool onlyAsks(const sandbox::GateCall& call) {
    switch (call.gate) {
        case sandbox::kIdleGate1:
        case sandbox::kIdleGate2:
        case sandbox::kIdleGate3:
        case sandbox::kIdleGate4: return true;
        case sandbox::kMusicGate: return call.eax != kMusicPlayRequest;
        default: return false;
    }
}

Shown current() {
    Shown now;
    now.valid = true;
    now.ms = platform::timeGetTime();
    now.ticks = tickCounter();
    now.position[0] = musicOrder();
    now.position[1] = musicRow();
    now.renderStamp = sound::soundRenderStamp().load();
    return now;
}

bool same(const Shown& a, const Shown& b) {
    return a.ms == b.ms && a.ticks == b.ticks && a.position[0] == b.position[0] &&
           a.position[1] == b.position[1] && a.renderStamp == b.renderStamp;
}

// How long until something can change: the clock's next millisecond or the next row heard.
int64_t nsUntilChange() {
    int64_t now = platform::nowNs();
    int64_t wait = (now / 1000000 + 1) * 1000000 - now;
    if (sound::musicPlaying) wait = std::min(wait, sound::soundNextChangeNs(sound::currentPlayHandle) - now);
    return wait;
}

}  // namespace

void holdWhileUnchanged(const sandbox::GateCall& call) {
    if (!holdSpinningParts || !shown.valid || !onlyAsks(call) || call.partNs >= kCallingAgainNs) return;
    // Under a recording's clock, or a test's, nothing changes while the player waits; and
    // reading a recording's clock moves it on.
    if (!platform::clockIsReal()) return;
    if (!same(current(), shown)) return;
    // The clock is the kernel's monotonic one here, which times the futex wait.
    int64_t deadline = platform::monotonicNs() + nsUntilChange();
    sandbox::letPartSideSleep();
    while (platform::monotonicNs() < deadline && same(current(), shown))
        platform::waitForWordChange(sound::soundRenderStamp(), shown.renderStamp, deadline);
}

void noteGateReply() {
    if (platform::clockIsReal()) shown = current();
}

}  // namespace runtime
