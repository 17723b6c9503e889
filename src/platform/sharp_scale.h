#pragma once
// The sharp scale a full-screen picture is shown with, on the screen and in a recording: each
// source pixel first repeated a whole number of times, then only the last fraction blended
// linearly, so every pixel keeps an equal width. When the factor is whole it is exact nearest
// scaling, in one pass.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frame_dump.h"
#include "platform/picture_fit.h"

namespace platform {

// Target pixel i shows source pixel a, blended with b by weight / 256.
struct Tap {
    int32_t a, b;
    uint32_t weight;
};
std::vector<Tap> sharpTaps(int source, int target);

// w x h pixels of the layout as 0x00RRGGBB words, rows packed, each channel filled to the
// full range. rowStep is the byte distance from one row to the next, negative for a
// bottom-up picture whose top row starts at pixels.
void toXrgb(const uint8_t* pixels, int w, int h, std::ptrdiff_t rowStep, PixelLayout layout,
            std::vector<uint32_t>& out);

// A w x h 0RGB picture into the place rectangle of an out of outW x outH (pitch in
// pixels); the rest of out becomes black.
void sharpScale(const uint32_t* picture, int w, int h, uint32_t* out, int outW, int outH, int pitch,
                const Placement& place);

}  // namespace platform
