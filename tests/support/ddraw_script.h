#pragma once
// Scripting the DirectDraw stand-in from tests: the results of its calls, its pixel masks
// and row padding, and a view of the two buffers of the flipping chain. Linked into a test,
// the script is the stand-in's probe from the start.
#include <cstdint>

#include "platform/ddraw/ddraw_probe.h"

namespace ddraw::testing {

using ddraw::Call;

// The next `times` calls of `call` answer `result` (and do nothing else), after any
// results queued before.
void failNext(Call call, HRESULT result, int times = 1);
int callCount(Call call);  // calls made, scripted ones included

// Masks of the 16-bit modes from the next mode set on; all zero restores the default.
void setPixelMasks(uint32_t red, uint32_t green, uint32_t blue);
void setPitchPadding(int bytes);  // extra bytes at the end of every surface row

struct View : ChainBuffer {
    uint16_t at(int x, int y) const {
        uint16_t v;
        __builtin_memcpy(&v, pixels + y * pitch + x * 2, 2);
        return v;
    }
};
View front();
View back();
uint8_t* backPixels();  // to preset the back buffer's contents
using ddraw::modeHeight;
using ddraw::modeWidth;
inline bool lost() { return chainLost(); }

void reset();  // forget every script, mask and counter

}  // namespace ddraw::testing
