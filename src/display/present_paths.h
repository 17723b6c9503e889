#pragma once
// The pixel loops of presentFrame. Every source row index is kept inside the frame, and
// every write inside the target's rows.
#include <cstddef>
#include <cstdint>

namespace display {

struct Frame {
    const uint16_t* pixels;  // top row first, rows packed
    int32_t width, height;
};

struct Target {
    uint8_t* pixels;  // top row first
    int32_t width, height;
    std::ptrdiff_t pitch;  // bytes
};

// Full-screen, same size or resizeToFullscreen clear: the frame centred, each row as
// whole groups of 8 pixels read on from where the row before ended.
void copyCentred(const Frame& frame, const Target& surface, bool clearFirst);

// Full-screen, resizeToFullscreen set: nearest pixel over the whole surface, by 8.8 steps;
// an x step of 128 takes the doubling loop.
void scaleToSurface(const Frame& frame, const Target& surface);

// Windowed: the frame into the bottom-up DIB of 320 x 200, or 640 x 400 when twice.
void fillDib(const Frame& frame, uint16_t* dib, bool twice);

}  // namespace display
