#pragma once
// The sharp scale a full-screen run shows: each source pixel first repeated a whole number
// of times, then only the last fraction blended linearly, so every pixel keeps an equal width.
#include <cstdint>
#include <vector>

#include "platform/picture_fit.h"

namespace platform::recorder {

// Target pixel i shows source pixel a, blended with b by weight / 256.
struct Tap {
    int32_t a, b;
    uint32_t weight;
};
std::vector<Tap> sharpTaps(int source, int target);

// A w x h 0RGB picture into the place rectangle of an out of outW x outH (pitch in
// pixels); the rest of out becomes black.
void sharpScale(const uint32_t* picture, int w, int h, uint32_t* out, int outW, int outH, int pitch,
                const Placement& place);

}  // namespace platform::recorder
