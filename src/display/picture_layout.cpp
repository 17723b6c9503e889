/*
 * Decodes a picture's size and limits its pixel count to what the entry can hold.
 */
#include "display/picture_layout.h"

#include <algorithm>

namespace display {

PictureSize readPictureSize(const uint8_t* h) {
    return {int32_t(h[8] << 8 | h[9]), int32_t(h[10] << 8 | h[11])};
}

PicturePixels picturePixels(PictureSize p, uint32_t entrySize) {
    // Wraps as unsigned: 65535 by 65535 becomes -131071, which holds no pixels.
    const int32_t count = int32_t(uint32_t(p.width) * uint32_t(p.height));
    if (count <= 0) return {count, 0};
    const uint32_t room = entrySize > kPictureHeaderSize ? (entrySize - kPictureHeaderSize) / 2 : 0;
    return {count, std::min(uint32_t(count), room)};
}

}  // namespace display
