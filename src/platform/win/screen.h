#pragma once
// What a real screen does with the pictures of the GDI, DrawDib and DirectDraw stand-ins.
// The video backend installs it (video_backend.h).
#include <cstdint>

#include "platform/win/types.h"

namespace win {

struct ScreenBackend {
    void (*desktop)(int* width, int* height, int* widthMm, int* heightMm);
    // A bottom-up 16-bit RGB555 picture for the window's client area.
    void (*showDib)(HWND hwnd, const void* bits, int width, int height);
    void (*enterFullscreen)(HWND hwnd);
    void (*setVirtualMode)(HWND hwnd, int width, int height, int bpp);
    // The surface in front, top row first: RGB565 (or RGB555 when is555) or XRGB8888.
    void (*showSurface)(HWND hwnd, const void* pixels, int width, int height, int pitch, int bpp, bool is555);
    void (*leaveFullscreen)(HWND hwnd);
    bool (*ownsFullscreen)(HWND hwnd);  // surfaces can be restored now
    // How often the full screen was taken away (focus lost, minimised); surfaces made
    // before the count last changed are lost.
    uint32_t (*fullscreenLosses)();
};

void setScreenBackend(const ScreenBackend* backend);
const ScreenBackend& screen();

}  // namespace win
