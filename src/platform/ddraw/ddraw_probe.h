#pragma once
// Where a test takes hold of the DirectDraw stand-in: a probe answers calls in its place and
// changes the pixel masks and the row padding, and the flipping chain can be read. The
// player sets no probe; the script tests use is their own (tests/support/ddraw_script.h).
#include <cstdint>

#include "platform/ddraw/ddraw.h"

namespace ddraw {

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

struct Probe {
    HRESULT (*answer)(Call call);  // before every call: DD_OK lets it go on, else it is the result
    uint32_t masks[3];             // red, green, blue of the 16-bit modes; all zero: the usual ones
    int pitchPadding;              // extra bytes at the end of every surface row
};

void setProbe(const Probe* probe);  // null: none

// One buffer of the flipping chain; pixels is null when no chain exists.
struct ChainBuffer {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0, bpp = 0;
};
ChainBuffer frontBuffer();
ChainBuffer backBuffer();
int modeWidth();  // the mode last set, 0 before
int modeHeight();
bool chainLost();

}  // namespace ddraw
