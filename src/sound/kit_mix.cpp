// The player's work at each wake: every play rendered in small steps, so that the frame at
// which each row starts is known to within half a step.
#include <algorithm>

#include "sound/kit_state.h"

namespace sound::kit {

namespace {

uint64_t packPosition(openmpt_module* mod) {
    auto field = [](int32_t v) { return uint64_t(std::clamp(v, 0, (1 << 21) - 1)); };
    return field(openmpt_module_get_current_order(mod)) << 42 |
           field(openmpt_module_get_current_pattern(mod)) << 21 | field(openmpt_module_get_current_row(mod));
}

void record(PlaySlot& slot, uint64_t frame, uint64_t position, openmpt_module* mod) {
    uint32_t n = slot.written.load(std::memory_order_relaxed);
    HistoryEntry& e = slot.history[n % kHistorySize];
    e.frame.store(~0ull);
    e.position.store(position);
    const auto field = [](int32_t v) { return uint32_t(std::clamp(v, 0, 0xFFFF)); };
    e.timing.store(field(openmpt_module_get_current_speed(mod)) << 16 |
                   field(openmpt_module_get_current_tempo(mod)));
    e.frame.store(frame);
    slot.written.store(n + 1);
    slot.lastPosition = position;
}

void renderPlay(PlaySlot& slot, float* out, int32_t frames) {
    openmpt_module* mod = slot.module->mod;
    float* buf = state.scratch.data();
    for (int32_t done = 0; done < frames;) {
        int32_t step = std::min(state.positionStep, frames - done);
        size_t got = openmpt_module_read_interleaved_float_stereo(mod, state.rate, size_t(step), buf);
        for (size_t i = 0; i < got * 2; ++i) out[size_t(done) * 2 + i] += buf[i];
        uint64_t position = packPosition(mod);
        if (position != slot.lastPosition) {
            // A new row began somewhere in this step; a play's first row at its start.
            uint64_t at = state.renderedFrames + uint64_t(done);
            if (slot.lastPosition != ~0ull) at += uint64_t(step) / 2;
            record(slot, at, position, mod);
        }
        if (got < size_t(step)) break;  // the module broke; silence from here on
        done += step;
    }
}

}  // namespace

void mix(float* out, int32_t frames, int64_t timeNs, int64_t aheadFrames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> lock(state.renderLock);
    for (PlaySlot& slot : state.plays)
        if (slot.handle && slot.module) renderPlay(slot, out, frames);

    publishAnchor(timeNs, state.renderedFrames, uint32_t(frames), aheadFrames);
    state.renderedFrames += uint64_t(frames);
}

}  // namespace sound::kit
