#pragma once
// For screens that keep the pictures they are given instead of showing them (a recording, a
// thumbnail): the DIB and the surface of the stand-ins as one kind of picture, top row first.
#include <cstddef>
#include <cstdint>

#include "platform/frame_dump.h"
#include "platform/win/types.h"

namespace headless {

// rowStep as in platform::packPicture: negative for a bottom-up picture.
using PictureSink = void (*)(const uint8_t* top, int width, int height, std::ptrdiff_t rowStep,
                             platform::PixelLayout layout);

// ScreenBackend::showDib: a bottom-up RGB555 picture, whose top row is the last in memory.
template <PictureSink sink>
void showDibTo(win::HWND, const void* bits, int width, int height) {
    if (!bits || width <= 0 || height <= 0) return;
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 2;
    sink(static_cast<const uint8_t*>(bits) + stride * (height - 1), width, height, -stride,
         platform::PixelLayout::Rgb555);
}

// ScreenBackend::showSurface: 16-bit 565 or 555, or 32-bit XRGB; other depths show nothing.
template <PictureSink sink>
void showSurfaceTo(win::HWND, const void* pixels, int width, int height, int pitch, int bpp, bool is555) {
    if (!pixels || width <= 0 || height <= 0) return;
    const auto* top = static_cast<const uint8_t*>(pixels);
    if (bpp == 32)
        sink(top, width, height, pitch, platform::PixelLayout::Xrgb8888);
    else if (bpp == 16)
        sink(top, width, height, pitch,
             is555 ? platform::PixelLayout::Rgb555 : platform::PixelLayout::Rgb565);
}

}  // namespace headless
