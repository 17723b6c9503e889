// The position that is being heard: the player's anchor moved forward by the time since its
// wake, less the frames the device still holds, then looked up in the play's history.
#include <algorithm>
#include <climits>

#include "platform/clock.h"
#include "sound/kit_state.h"

namespace sound::kit {

namespace {

struct AnchorView {
    int64_t timeNs;
    uint64_t frame;
    uint32_t count;
    int64_t aheadFrames;
};

AnchorView readAnchor() {
    const Anchor& a = state.anchor;
    for (;;) {
        uint32_t s1 = a.seq.load();
        AnchorView v{a.timeNs.load(), a.frame.load(), a.count.load(), a.aheadFrames.load()};
        if (!(s1 & 1) && a.seq.load() == s1) return v;
    }
}

}  // namespace

uint64_t heardFrame() {
    if (state.frozen) return state.heardFloor;
    AnchorView a = readAnchor();
    int64_t since = std::max<int64_t>(0, platform::nowNs() - a.timeNs);
    // The output plays on through what it held and this buffer, however late its next wake
    // (a sound server asks at its own pace); past that it has nothing left to play.
    int64_t played = std::min<int64_t>(since * state.rate / 1000000000, int64_t(a.count) + a.aheadFrames);
    int64_t frame = int64_t(a.frame) + played - a.aheadFrames;
    if (frame > int64_t(state.heardFloor)) state.heardFloor = uint64_t(frame);
    return state.heardFloor;
}

PlaySlot* findPlay(PlayHandle handle) {
    if (handle == 0) return nullptr;
    for (PlaySlot& slot : state.plays)
        if (slot.handle == handle) return &slot;
    return nullptr;
}

}  // namespace sound::kit

namespace sound {

namespace {

struct HeardRow {
    uint64_t position = 0, frame = 0, heard = 0;
    uint32_t timing = 0;
};

// The newest record of the play that is not after the frame being heard: the row heard.
HeardRow heardRow(const kit::PlaySlot& slot) {
    HeardRow row;
    uint32_t written = slot.written.load();
    if (written == 0) return row;  // not rendered yet: it starts at the top
    row.heard = kit::heardFrame();
    uint32_t oldest = written > uint32_t(kit::kHistorySize) ? written - kit::kHistorySize : 0;
    for (uint32_t n = written; n-- > oldest;) {
        const kit::HistoryEntry& e = slot.history[n % kit::kHistorySize];
        uint64_t f1 = e.frame.load();
        uint64_t p = e.position.load();
        uint32_t t = e.timing.load();
        if (e.frame.load() != f1 || f1 == ~0ull) continue;  // being rewritten: older than needed
        row = {p, f1, row.heard, t};
        if (f1 <= row.heard) break;
    }
    return row;
}

}  // namespace

int soundGetStatus(PlayHandle handle, PlayStatus* status) {
    *status = PlayStatus{};
    kit::PlaySlot* slot = kit::findPlay(handle);
    if (!slot) return 0;
    const uint64_t position = heardRow(*slot).position;
    constexpr uint64_t kField = (1u << 21) - 1;
    status->position = uint32_t(position >> 42 & kField);
    status->pattern = uint32_t(position >> 21 & kField);
    status->row = uint32_t(position & kField);
    return 1;
}

int soundGetTick(PlayHandle handle) {
    kit::PlaySlot* slot = kit::findPlay(handle);
    if (!slot) return 0;
    const HeardRow row = heardRow(*slot);
    const int64_t speed = row.timing >> 16, tempo = row.timing & 0xFFFF;
    if (speed <= 0 || tempo <= 0 || row.heard <= row.frame) return 0;
    // A tick lasts 2.5 / tempo seconds.
    const int64_t tick = int64_t(row.heard - row.frame) * tempo * 2 / (int64_t(kit::state.rate) * 5);
    return int(std::min(tick, speed - 1));
}

int64_t soundNextChangeNs(PlayHandle handle) {
    kit::PlaySlot* slot = kit::findPlay(handle);
    if (!slot || kit::state.frozen) return INT64_MAX;
    uint64_t heard = kit::heardFrame();
    uint32_t written = slot->written.load();
    uint32_t oldest = written > uint32_t(kit::kHistorySize) ? written - kit::kHistorySize : 0;
    uint64_t next = ~0ull;
    for (uint32_t n = written; n-- > oldest;) {
        uint64_t f = slot->history[n % kit::kHistorySize].frame.load();
        if (f == ~0ull) continue;
        if (f <= heard) break;
        next = f;
    }
    if (next == ~0ull) return INT64_MAX;
    kit::AnchorView a = kit::readAnchor();
    // heardFrame's sum run backwards: it reaches next once this many frames have played since
    // the anchor's wake, if the anchor lets it play that far; else only a later render tells.
    int64_t played = int64_t(next) + a.aheadFrames - int64_t(a.frame);
    if (played > int64_t(a.count) + a.aheadFrames) return INT64_MAX;
    int64_t rate = std::max<int64_t>(1, kit::state.rate);
    return a.timeNs + (std::max<int64_t>(0, played) * 1000000000 + rate - 1) / rate;
}

const std::atomic<uint32_t>& soundRenderStamp() { return kit::state.anchor.seq; }

}  // namespace sound
