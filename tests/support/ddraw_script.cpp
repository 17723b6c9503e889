#include "support/ddraw_script.h"

#include <array>
#include <cstddef>
#include <deque>

namespace ddraw::testing {

namespace {

struct Script {
    std::array<std::deque<HRESULT>, size_t(Call::kCount)> queued;
    std::array<int, size_t(Call::kCount)> calls{};
};
Script script;

// Counts the call and gives a scripted result, or DD_OK to go on.
HRESULT answer(Call call) {
    script.calls[size_t(call)]++;
    auto& q = script.queued[size_t(call)];
    if (q.empty()) return DD_OK;
    HRESULT r = q.front();
    q.pop_front();
    return r;
}

Probe probe{answer, {0, 0, 0}, 0};

// Every call counts, from before the first test on.
[[maybe_unused]] const bool installed = (setProbe(&probe), true);

}  // namespace

void failNext(Call call, HRESULT result, int times) {
    for (int i = 0; i < times; ++i) script.queued[size_t(call)].push_back(result);
}
int callCount(Call call) { return script.calls[size_t(call)]; }
void setPixelMasks(uint32_t r, uint32_t g, uint32_t b) {
    probe.masks[0] = r;
    probe.masks[1] = g;
    probe.masks[2] = b;
}
void setPitchPadding(int bytes) { probe.pitchPadding = bytes < 0 ? 0 : bytes; }

View front() { return {frontBuffer()}; }
View back() { return {backBuffer()}; }
uint8_t* backPixels() { return const_cast<uint8_t*>(backBuffer().pixels); }

void reset() {
    script = Script{};
    probe = Probe{answer, {0, 0, 0}, 0};
}

}  // namespace ddraw::testing
