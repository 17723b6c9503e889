/*
 * Packs a picture's rows without gaps, whatever the source's stride; a negative rowStep walks back
 * through memory, so pixels must point at the top row.
 */
#include "platform/picture.h"

#include <cstring>

namespace platform {

void packPicture(Picture& picture, const uint8_t* pixels, int width, int height, std::ptrdiff_t rowStep,
                 PixelLayout layout) {
    picture.width = width;
    picture.height = height;
    picture.layout = layout;
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel(layout));
    picture.bytes.resize(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.bytes.data() + rowBytes * size_t(y), pixels + rowStep * y, rowBytes);
}

}  // namespace platform
