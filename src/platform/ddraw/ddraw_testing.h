#pragma once
// Scripting the DirectDraw stand-in from tests: the results of its calls, its pixel masks
// and row padding, and a view of the two buffers of the flipping chain.
#include <cstdint>

#include "platform/ddraw/ddraw.h"

namespace ddraw::testing {

enum class Call {
    DirectDrawCreate,
    SetCooperativeLevel,
    EnumDisplayModes,
    SetDisplayMode,
    CreateSurface,
    GetAttachedSurface,
    Lock,
    Flip,
    Restore,
    GetPixelFormat,
    kCount
};

// The next `times` calls of `call` answer `result` (and do nothing else), after any
// results queued before.
void failNext(Call call, HRESULT result, int times = 1);
int callCount(Call call);  // calls made, scripted ones included

// Masks of the 16-bit modes from the next mode set on; all zero restores the default.
void setPixelMasks(uint32_t red, uint32_t green, uint32_t blue);
void setPitchPadding(int bytes);  // extra bytes at the end of every surface row

struct View {
    const uint8_t* pixels = nullptr;  // null when no chain exists
    int width = 0, height = 0, pitch = 0, bpp = 0;
    uint16_t at(int x, int y) const {
        uint16_t v;
        __builtin_memcpy(&v, pixels + y * pitch + x * 2, 2);
        return v;
    }
};
View front();
View back();
uint8_t* backPixels();  // to preset the back buffer's contents
int modeWidth();        // the mode last set, 0 before
int modeHeight();
bool lost();

void reset();  // forget every script, mask and counter

}  // namespace ddraw::testing
