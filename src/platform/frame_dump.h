#pragma once
// --dump-frames: every picture the screen shows, as DIR/NNNNNN.png, numbered from 0, until
// the disk holding DIR has less than its safety margin left (then a message, and no more).
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

enum class PixelLayout { Rgb565, Rgb555, Xrgb8888 };

constexpr int bytesPerPixel(PixelLayout layout) { return layout == PixelLayout::Xrgb8888 ? 4 : 2; }

// rowStep is the byte distance from one picture row to the next, negative for a
// bottom-up picture whose top row starts at pixels. Does nothing without --dump-frames.
void dumpFrame(const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep, PixelLayout layout);

// Writes one PNG of 8-bit RGB rows into `fd`, which it closes; false (with a message that
// names `path` on stderr) when it can't.
bool writePngTo(int fd, const std::string& path, const uint8_t* rgb, int width, int height);
// The same into the file at `path`, created or emptied, never through a symbolic link.
bool writePng(const std::string& path, const uint8_t* rgb, int width, int height);
// The same into an open file, flushed; false, without a message, when it can't.
bool writePngTo(FILE* file, const uint8_t* rgb, int width, int height);

// A channel of `bits` bits filled to 8 by repeating its top bits, so that the largest value
// is 255.
constexpr uint8_t widen(uint32_t value, int bits) {
    value &= (1u << bits) - 1;
    return uint8_t((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// A 16- or 32-bit pixel as 8-bit red, green and blue, each filled to the full range.
void toRgb(uint32_t pixel, PixelLayout layout, uint8_t out[3]);

}  // namespace platform
