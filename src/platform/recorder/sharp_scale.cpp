/*
 * Scales 0RGB pictures with hard pixel edges, after toXrgb has unpacked a Picture into that form.
 * sharpTaps works out, along one axis, which two source pixels each target pixel mixes and how
 * much. sharpScale uses it once for columns and once for rows: it blackens the border, scales
 * source rows across into two buffers, and blends or copies those into the target rows.
 */
#include "platform/recorder/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/recorder/picture.h"

namespace platform::recorder {

namespace {

// Red and blue go through one multiplication, with green's empty byte as room for the carry. The
// two weights sum to 256, so nothing overflows 32 bits; w must be 0 to 256, and 256 gives exactly
// q. The top byte comes out zero.
uint32_t blend(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((p & 0xFF00FF) * v + (q & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const uint32_t g = (((p & 0x00FF00) * v + (q & 0x00FF00) * w) >> 8) & 0x00FF00;
    return rb | g;
}

void scaleRow(const uint32_t* src, const std::vector<Tap>& taps, uint32_t* dst) {
    for (const Tap& t : taps) *dst++ = t.weight ? blend(src[t.a], src[t.b], t.weight) : src[t.a];
}

}  // namespace

void toXrgb(const Picture& p, std::vector<uint32_t>& out) {
    const size_t n = size_t(p.width) * size_t(p.height);
    out.resize(n);
    const int bytesPerPixel = p.layout == PixelLayout::Xrgb8888 ? 4 : 2;
    if (p.bytes.size() < n * size_t(bytesPerPixel)) return;
    for (size_t i = 0; i < n; ++i) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, p.bytes.data() + i * size_t(bytesPerPixel), size_t(bytesPerPixel));
        uint8_t rgb[3];
        toRgb(pixel, p.layout, rgb);
        out[i] = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
}

// Maps each target pixel's centre into a row where every source pixel is repeated k times. For 2
// pixels to 5, k is 2 and wide is 4: target 2 lies at 2.5 * 4 / 5 - 0.5 = 1.5, halfway between
// copies of pixels 0 and 1, so its weight is 128. The others get weight 0, two showing pixel 0 and
// two pixel 1.
std::vector<Tap> sharpTaps(int source, int target) {
    std::vector<Tap> taps(size_t(std::max(target, 0)));
    if (source <= 0 || target <= 0) return taps;
    const int k = std::max(1, target / source);
    const int wide = source * k;  // the whole-pixel stage
    for (int i = 0; i < target; ++i) {
        const double u = (i + 0.5) * wide / target - 0.5;
        int first = int(std::floor(u));
        double fraction = u - first;
        if (first < 0) first = 0, fraction = 0;
        const int second = std::min(first + 1, wide - 1);
        const int a = std::min(first, wide - 1) / k, b = second / k;
        // Two copies of the same source pixel need no blending, and weight 0 lets the callers take
        // the plain copy.
        const uint32_t weight = a == b ? 0 : uint32_t(std::lround(fraction * 256));
        taps[size_t(i)] = {a, b, std::min(weight, 256u)};
    }
    return taps;
}

void sharpScale(const uint32_t* picture, int w, int h, uint32_t* out, int outW, int outH, int pitch,
                const Placement& place) {
    // A place reaching outside out is cut to fit, and the whole picture is then scaled into what
    // remains, not cropped.
    const Placement p{std::clamp(place.x, 0, outW), std::clamp(place.y, 0, outH),
                      std::clamp(place.width, 0, outW - std::clamp(place.x, 0, outW)),
                      std::clamp(place.height, 0, outH - std::clamp(place.y, 0, outH))};
    for (int y = 0; y < outH; ++y) {
        uint32_t* row = out + size_t(y) * size_t(pitch);
        if (y < p.y || y >= p.y + p.height) {
            std::memset(row, 0, size_t(outW) * 4);
            continue;
        }
        std::memset(row, 0, size_t(p.x) * 4);
        std::memset(row + p.x + p.width, 0, size_t(outW - p.x - p.width) * 4);
    }
    if (w <= 0 || h <= 0 || p.width <= 0 || p.height <= 0) return;
    const std::vector<Tap> columns = sharpTaps(w, p.width), rows = sharpTaps(h, p.height);
    // Each source row is scaled across once; most target rows are then plain copies of it.
    std::vector<uint32_t> upper(size_t(p.width)), lower(size_t(p.width));
    int upperRow = -1, lowerRow = -1;
    auto across = [&](int r, std::vector<uint32_t>& buf, int& have) {
        if (have != r) scaleRow(picture + size_t(r) * size_t(w), columns, buf.data());
        have = r;
        return buf.data();
    };
    for (int y = 0; y < p.height; ++y) {
        const Tap& t = rows[size_t(y)];
        uint32_t* dst = out + size_t(p.y + y) * size_t(pitch) + p.x;
        // Going down, the row blended in from below becomes the upper one, so swapping the buffers
        // saves scaling it again.
        if (lowerRow == t.a) std::swap(upper, lower), std::swap(upperRow, lowerRow);
        const uint32_t* a = across(t.a, upper, upperRow);
        if (!t.weight) {
            std::memcpy(dst, a, size_t(p.width) * 4);
            continue;
        }
        const uint32_t* b = across(t.b, lower, lowerRow);
        for (int x = 0; x < p.width; ++x) dst[x] = blend(a[x], b[x], t.weight);
    }
}

}  // namespace platform::recorder
