#pragma once
// One picture as the screen was given it, top row first, rows packed: what a screenshot
// and a recording keep of the frame shown.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frame_dump.h"

namespace platform {

struct Picture {
    int width = 0, height = 0;
    PixelLayout layout = PixelLayout::Rgb565;
    std::vector<uint8_t> bytes;  // bytesPerPixel(layout) a pixel
};

// width x height pixels, rowStep bytes from one row to the next (negative for a bottom-up
// picture whose top row starts at pixels), packed into picture.
void packPicture(Picture& picture, const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep,
                 PixelLayout layout);

}  // namespace platform
