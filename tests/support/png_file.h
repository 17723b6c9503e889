#pragma once
// Reads a PNG file as 8-bit RGB; width and height stay 0 when it can't be read.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

inline Png readPng(const std::string& path) {
    Png png;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) {
        png.width = int(image.width);
        png.height = int(image.height);
    }
    return png;
}

}  // namespace testing_support
