#pragma once
// DrawDib: draws a window's 16-bit bottom-up DIB section into its client area. The picture
// goes to the screen backend (an RGB555 texture drawn flipped, or nowhere when headless)
// and, with --dump-frames, to a PNG the right way up.
#include <cstdint>

#include "platform/win/gdi.h"

namespace drawdib {

struct DrawDibState;
using HDRAWDIB = DrawDibState*;

HDRAWDIB DrawDibOpen();
win::BOOL DrawDibClose(HDRAWDIB hdd);
win::BOOL DrawDibBegin(HDRAWDIB hdd, win::HDC dc, int dxDst, int dyDst, const win::BITMAPINFOHEADER* bi,
                       int dxSrc, int dySrc, win::UINT flags);
win::BOOL DrawDibDraw(HDRAWDIB hdd, win::HDC dc, int xDst, int yDst, int dxDst, int dyDst,
                      const win::BITMAPINFOHEADER* bi, const void* bits, int xSrc, int ySrc, int dxSrc,
                      int dySrc, win::UINT flags);

// What the last successful DrawDibDraw showed, for tests: the DIB's own memory.
struct LastDraw {
    const uint16_t* bits = nullptr;  // bottom-up rows
    int width = 0, height = 0;
    int count = 0;  // draws since the process started
};
const LastDraw& lastDraw();
int liveHandles();

}  // namespace drawdib
