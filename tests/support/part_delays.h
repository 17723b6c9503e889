#pragma once
// How late a part that spins on a gate, waiting for the clock or the music, sees each new tick
// and each new row heard, against the real gates: for the hold's tests and its benchmark.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/clock.h"
#include "runtime/gates.h"
#include "sound/music.h"
#include "sound/sound_kit.h"

namespace testing_support {

// ns after the moment the clock's tick count became ticks that atNs is, on the monotonic clock.
inline int64_t sinceTickBegan(int32_t ticks, int64_t atNs) {
    uint32_t beganMs = runtime::clockState.base + uint32_t(ticks * (1000 / runtime::clockState.rate));
    int64_t nowMs = atNs / 1000000;
    int64_t began = nowMs - int64_t(uint32_t(uint32_t(nowMs) - beganMs));
    return atNs - began * 1000000;
}

inline int64_t percentile(std::vector<int64_t> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

// How late the part saw each new tick and each new row, in ns. A tick it missed altogether
// counts from the first tick it did not see.
struct Delays {
    std::vector<int64_t> ticks, rows;
    bool ended = false;  // the part ran until it was ended, as it should
};

// Runs the part, copied to the start of a Block, against the real gates for ms milliseconds.
inline Delays spinningPartDelays(const uint8_t* begin, const uint8_t* end, int64_t ms) {
    struct Reply {
        int64_t atNs;        // when the reply was given
        int64_t rowDueNs;    // when the kit said, at the call, that the row heard would change
        int32_t clockTicks;  // the clock's count behind the counter (lastTicks)
        uint16_t position;   // order * 256 + row shown
    };
    uint32_t block = guest::allocPages(guest::kPageSize);
    uint32_t stack = guest::allocPages(64000);
    std::memcpy(guest::ptr(block, uint32_t(end - begin)), begin, size_t(end - begin));
    std::vector<Reply> replies;
    replies.reserve(size_t(ms) * 2000);
    const int64_t endNs = platform::monotonicNs() + ms * 1000000;
    sandbox::Callbacks callbacks{
        [&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
            int64_t rowDue = sound::soundNextChangeNs(sound::currentPlayHandle);
            sandbox::GateAction action = runtime::gateWork(call, reply);
            int64_t now = platform::monotonicNs();
            replies.push_back({now, rowDue, runtime::clockState.lastTicks,
                               uint16_t(runtime::musicOrder() * 256 + runtime::musicRow())});
            return now < endNs ? action : sandbox::GateAction::Abort;
        },
        [] { return false; }};
    Delays delays;
    delays.ended = sandbox::runPart({block, stack + 63900}, callbacks).end == sandbox::PartEnd::Aborted;
    guest::freePages(block);
    guest::freePages(stack);

    for (size_t i = 2; i < replies.size(); ++i) {
        const Reply &before = replies[i - 1], &now = replies[i];
        if (now.clockTicks > before.clockTicks)
            delays.ticks.push_back(sinceTickBegan(before.clockTicks + 1, now.atNs));
        if (now.position == before.position) continue;
        // The change came during this call's wait, or was due before the call came.
        int64_t due = now.rowDueNs <= now.atNs ? now.rowDueNs : before.rowDueNs;
        if (due > before.atNs && due <= now.atNs) delays.rows.push_back(now.atNs - due);
    }
    return delays;
}

}  // namespace testing_support
