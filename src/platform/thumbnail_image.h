#pragma once
// A picture as a thumbnail: in the 4:3 shape a monitor of the time gave it, size pixels wide
// and three quarters of that high, each thumbnail pixel the average of the picture's area it
// covers (so a smaller one keeps the picture's detail smoothly and a larger one stays sharp).
#include <cstdint>
#include <vector>

#include "platform/picture.h"

namespace platform {

struct Thumbnail {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows of 8-bit red, green, blue
};

Thumbnail makeThumbnail(const Picture& picture, int size);

}  // namespace platform
