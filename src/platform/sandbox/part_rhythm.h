#pragma once
// When the player looks for a part's next gate call. Caught while the player spins, a call
// costs a fraction of a microsecond; caught by a sleeping player, a wake-up of 5 to 20 us. So
// the player learns the part's rhythm, the time from a reply to its next request, and spins
// around the moment the next one is due: at once for a part that calls again within
// microseconds, after a sleep for one that works longer, not at all past a couple of ms.
#include <cstdint>

namespace sandbox {

struct Rhythm {
    int64_t gapNs = -1;  // smoothed time from a reply to the next request; -1 not known yet
};

// One more reply-to-request time seen.
void noteGap(Rhythm& rhythm, int64_t gapNs);

// After a reply posted at replyNs: sleep until sleepUntilNs (none when not after replyNs),
// then spin until spinUntilNs, then sleep until the next request comes.
struct WaitPlan {
    int64_t sleepUntilNs, spinUntilNs;
};
WaitPlan planWait(const Rhythm& rhythm, int64_t replyNs);

// Spinning at once, the longest: what a part that calls again within it finds.
constexpr int64_t kSpinNs = 50'000;

}  // namespace sandbox
