#include "sound/kit_state.h"

#include "platform/word_wait.h"

namespace sound::kit {

State state;

void publishAnchor(int64_t timeNs, uint64_t frame, uint32_t count, int64_t aheadFrames) {
    Anchor& a = state.anchor;
    a.seq.fetch_add(1);
    a.timeNs.store(timeNs);
    a.frame.store(frame);
    a.count.store(count);
    a.aheadFrames.store(aheadFrames);
    a.seq.fetch_add(1);
    // A part waiting on the position may see the new sound from now on.
    platform::wakeWordWaiters(a.seq);
}

}  // namespace sound::kit
