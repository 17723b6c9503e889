#pragma once
// The overlay's own font: 5 x 7 pixel capitals, digits and the few signs its figures need.
#include <cstdint>

namespace platform {

constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

// Row r of a glyph, its leftmost pixel in bit 4; null for a character the font lacks.
const uint8_t* glyphRows(char c);

}  // namespace platform
