#pragma once
// The layout of a picture entry, as pure functions over bytes: the player reads pictures
// with them, and krvtool checks pictures with the same code.
#include <cstdint>

namespace display {

constexpr uint32_t kPictureHeaderSize = 32;

struct PictureSize {
    int32_t width, height;
};

// The size in the header; big-endian, unlike the rest of the archive.
PictureSize readPictureSize(const uint8_t* header);

// How many of its width × height pixels a picture of entrySize bytes holds. count is the
// product as the player computes it (32-bit, signed); held is never above it.
struct PicturePixels {
    int32_t count;
    uint32_t held;
};
PicturePixels picturePixels(PictureSize size, uint32_t entrySize);

}  // namespace display
