/*
 * Keeps the set of open handles and draws 16-bit DIBs through them. A handle is accepted between
 * its open and its close, and a draw does not depend on an earlier DrawDibBegin. The bits go first
 * to the screen and then to the frame dump, and last are noted for lastDraw.
 */
#include "platform/drawdib/drawdib.h"

#include <set>

#include "platform/frame_dump.h"
#include "platform/win/screen.h"
#include "platform/win/windows.h"

namespace drawdib {

struct DrawDibState {
    int began = 0;
};

namespace {
std::set<HDRAWDIB> handles;
LastDraw last;

bool usable(HDRAWDIB hdd, win::HDC dc, const win::BITMAPINFOHEADER* bi) {
    // The set is searched by pointer value, so a closed handle is refused without reading the
    // freed state.
    return hdd && handles.count(hdd) && dc && win::isWindow(dc->hwnd) && bi && bi->biBitCount == 16 &&
           bi->biWidth > 0 && bi->biHeight > 0;
}
}  // namespace

HDRAWDIB DrawDibOpen() {
    auto* hdd = new DrawDibState;
    handles.insert(hdd);
    return hdd;
}

win::BOOL DrawDibClose(HDRAWDIB hdd) {
    if (!handles.erase(hdd)) return win::FALSE;
    delete hdd;
    return win::TRUE;
}

win::BOOL DrawDibBegin(HDRAWDIB hdd, win::HDC dc, int, int, const win::BITMAPINFOHEADER* bi, int, int,
                       win::UINT) {
    if (!usable(hdd, dc, bi)) return win::FALSE;
    hdd->began++;
    return win::TRUE;
}

// The whole DIB always fills the whole client area, so the rectangles are not needed.
win::BOOL DrawDibDraw(HDRAWDIB hdd, win::HDC dc, int, int, int, int, const win::BITMAPINFOHEADER* bi,
                      const void* bits, int, int, int, int, win::UINT) {
    if (!usable(hdd, dc, bi) || !bits) return win::FALSE;
    win::screen().showDib(dc->hwnd, bits, bi->biWidth, bi->biHeight);
    const std::ptrdiff_t stride = std::ptrdiff_t(bi->biWidth) * 2;
    const auto* bytes = static_cast<const uint8_t*>(bits);
    // The top picture row is the last in memory, so the dump starts there and steps backwards: at
    // 640x480 the stride is 1280 and the start is byte 613120.
    platform::dumpFrame(bytes + stride * (bi->biHeight - 1), bi->biWidth, bi->biHeight, -stride,
                        platform::PixelLayout::Rgb555);
    // Just the pointer is kept, so it is good for no longer than the caller's bits.
    last.bits = static_cast<const uint16_t*>(bits);
    last.width = bi->biWidth;
    last.height = bi->biHeight;
    last.count++;
    return win::TRUE;
}

const LastDraw& lastDraw() { return last; }
int liveHandles() { return int(handles.size()); }

}  // namespace drawdib
