#pragma once
// One picture as the screen was given it, top row first, rows packed.
#include <cstdint>
#include <vector>

#include "platform/frame_dump.h"

namespace platform::recorder {

struct Picture {
    int width = 0, height = 0;
    PixelLayout layout = PixelLayout::Rgb565;
    std::vector<uint8_t> bytes;  // 2 bytes a pixel, 4 for Xrgb8888
};

}  // namespace platform::recorder
