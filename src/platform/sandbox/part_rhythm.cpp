#include "platform/sandbox/part_rhythm.h"

#include <algorithm>

namespace sandbox {

namespace {
// Gaps longer than this are not waited for with a spin: the wake-up is a small part of them.
constexpr int64_t kLongestPredictedNs = 2'000'000;
// A timed sleep ends some 15 us late, a few in a hundred up to 60 us: the player wakes this
// long before the call is due.
constexpr int64_t kWakeLeadNs = 40'000;
}  // namespace

void noteGap(Rhythm& rhythm, int64_t gapNs) {
    gapNs = std::clamp<int64_t>(gapNs, 0, 2 * kLongestPredictedNs);
    // Smoothed over the last few calls, so that one long present or a lost time slice does
    // not throw the rhythm away.
    rhythm.gapNs = rhythm.gapNs < 0 ? gapNs : (3 * rhythm.gapNs + gapNs) / 4;
}

WaitPlan planWait(const Rhythm& rhythm, int64_t replyNs) {
    const int64_t gap = rhythm.gapNs;
    if (gap < 0 || gap <= kSpinNs) return {replyNs, replyNs + kSpinNs};
    if (gap > kLongestPredictedNs) return {replyNs, replyNs};
    // Around the moment due: a quarter of the gap after it, for a part whose work varies.
    int64_t due = replyNs + gap;
    int64_t sleepUntil = gap > kWakeLeadNs + kSpinNs ? due - kWakeLeadNs : replyNs;
    return {sleepUntil, due + std::clamp<int64_t>(gap / 4, 10'000, kSpinNs)};
}

}  // namespace sandbox
