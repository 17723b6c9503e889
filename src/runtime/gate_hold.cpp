#include "runtime/gate_hold.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// The part's frames deeper than the gate compares them, as at the previous call. Taken only
// once the gate has found the state repeating, since reading the part's stack from this side
// costs a fraction of a microsecond a call in cache traffic.
struct DeepFrames {
    bool valid = false;
    uint32_t from = 0;
    std::vector<uint8_t> bytes;
};
DeepFrames deep;
bool recordReply = false;  // the call repeated the part's state: the next may be held

// The whole part stack at most: a part that moved its stack elsewhere is compared as far.
constexpr uint32_t kMostFrameBytes = 64000;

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

// The part's frames beyond what the gate compared, up to T when the stack is the part stack,
// and within the guest window.
std::pair<const uint8_t*, uint32_t> deeperFrames(const sandbox::GateCall& call) {
    uint32_t from = call.savedAt + call.stateBytes;
    uint32_t bytes = call.stackTop >= from ? call.stackTop - from : kMostFrameBytes;
    bytes = std::min(bytes, kMostFrameBytes);
    const uint8_t* frames = guest::ptr(from, bytes);
    while (!frames && bytes > 0) {  // a stack that ends at the window's end
        bytes /= 2;
        frames = guest::ptr(from, bytes);
    }
    return {frames, frames ? bytes : 0};
}

// True when the part calls with all of its state that can be read at this cost as at its
// previous call: registers, return address and stack. Memory that is not the stack is not
// compared, so a part that keeps its progress only there, with every register and local the
// same, counts as waiting.
bool stateRepeats(const sandbox::GateCall& call) {
    if (!call.stateRepeats || call.firstOfPart) {
        deep.valid = false;
        return false;
    }
    auto [frames, bytes] = deeperFrames(call);
    uint32_t from = call.savedAt + call.stateBytes;
    if (deep.valid && deep.from == from && deep.bytes.size() == bytes &&
        (bytes == 0 || std::memcmp(deep.bytes.data(), frames, bytes) == 0))
        return true;
    deep.valid = true;
    deep.from = from;
    deep.bytes.assign(frames, frames + bytes);
    return false;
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
    recordReply = false;
    // Under a recording's clock, or a test's, nothing changes while the player waits; and
    // reading a recording's clock moves it on.
    if (!holdSpinningParts || !onlyAsks(call) || !platform::clockIsReal()) return;
    bool repeats = stateRepeats(call);
    recordReply = deep.valid;
    if (!repeats || !shown.valid || !same(current(), shown)) return;
    // The clock is the kernel's monotonic one here, which times the futex wait.
    int64_t deadline = platform::monotonicNs() + nsUntilChange();
    sandbox::letPartSideSleep();
    while (platform::monotonicNs() < deadline && same(current(), shown))
        platform::waitForWordChange(sound::soundRenderStamp(), shown.renderStamp, deadline);
}

void noteGateReply() {
    shown.valid = false;
    if (recordReply) shown = current();
}

}  // namespace runtime
