/*
 * Scales a picture by area averaging in two passes. coverage lists, for one axis, the source
 * pixels under each target pixel with their weights; makeThumbnail converts the picture to 32-bit
 * pixels, averages along the rows into floats and then down the columns into bytes. Because the
 * middle result stays in floats, rounding happens once, at the end.
 */
#include "platform/thumbnail_image.h"

#include <algorithm>
#include <cmath>

#include "platform/sharp_scale.h"

namespace platform {

namespace {

struct Share {
    int source;
    float weight;
};

// For each of `target` pixels along an axis, the source pixels under it and how much of it
// each covers.
std::vector<std::vector<Share>> coverage(int source, int target) {
    std::vector<std::vector<Share>> shares(static_cast<size_t>(target));
    const double step = double(source) / target;
    for (int i = 0; i < target; ++i) {
        const double lo = i * step, hi = (i + 1) * step;
        for (int s = int(lo); s < source && s < hi; ++s) {
            // Scaling 3 pixels to 2 gives a step of 1.5: target 0 spans 0 to 1.5 and takes source
            // 0 with 1 / 1.5 = 0.667 and source 1 with 0.5 / 1.5 = 0.333, together 1.
            const double part = std::min(hi, s + 1.0) - std::max(lo, double(s));
            if (part > 0) shares[size_t(i)].push_back({s, float(part / step)});
        }
    }
    return shares;
}

}  // namespace

Thumbnail makeThumbnail(const Picture& picture, int size) {
    Thumbnail out;
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || size <= 0) return out;
    out.width = size;
    // Rounded to the nearest row: size 10 gives 32 / 4 = 8 for 7.5.
    out.height = std::max(1, (size * 3 + 2) / 4);
    std::vector<uint32_t> xrgb;
    toXrgb(picture.bytes.data(), w, h, std::ptrdiff_t(w) * bytesPerPixel(picture.layout), picture.layout,
           xrgb);
    const auto across = coverage(w, out.width), down = coverage(h, out.height);
    // Across each row first, then down the columns of the result.
    std::vector<float> rows(size_t(out.width) * h * 3);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = &xrgb[size_t(y) * w];
        float* dst = &rows[size_t(y) * out.width * 3];
        for (int x = 0; x < out.width; ++x, dst += 3)
            for (const Share& s : across[size_t(x)])
                for (int c = 0; c < 3; ++c)
                    dst[c] += s.weight * float((row[s.source] >> (16 - 8 * c)) & 0xFF);
    }
    out.rgb.resize(size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width * 3; ++x) {
            float sum = 0;
            for (const Share& s : down[size_t(y)])
                sum += s.weight * rows[(size_t(s.source) * out.width) * 3 + x];
            // Float weights may sum to slightly more than 1, so the rounded value is held within a
            // byte.
            out.rgb[(size_t(y) * out.width) * 3 + x] = uint8_t(std::clamp(std::lround(sum), 0L, 255L));
        }
    return out;
}

}  // namespace platform
