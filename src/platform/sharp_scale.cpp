/*
 * Converts 16- or 32-bit pictures to 0RGB words and scales such a picture into a rectangle of an
 * output buffer. For one axis, sharpTaps works out which one or two source pixels a target pixel
 * draws on and with what weight; sharpScale asks it once for the columns and once for the rows.
 * Source rows are first stretched across by scaleRow, then neighbouring ones are mixed down the
 * picture by blendRows. No state is kept between calls.
 */
#include "platform/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace platform {

namespace {

// Red and blue share one multiplication: they lie 16 bits apart, and with w from 0 to 256 a
// channel's sum is at most 255 * 256 = 65280, so nothing carries into the next. Channels of 100
// and 200 with w = 64 give (100 * 192 + 200 * 64) >> 8 = 125.
uint32_t blend(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((p & 0xFF00FF) * v + (q & 0xFF00FF) * w) >> 8) & 0xFF00FF;
    const uint32_t g = (((p & 0x00FF00) * v + (q & 0x00FF00) * w) >> 8) & 0x00FF00;
    return rb | g;
}

void scaleRow(const uint32_t* src, int w, const std::vector<Tap>& taps, uint32_t* dst) {
    // w must not be zero. Three pixels into six taps give k = 2 and plain repetition; into seven,
    // 2 * 3 misses 7 and the taps decide.
    const int k = int(taps.size()) / w;
    if (k * w == int(taps.size())) {  // whole pixels only
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < k; ++i) *dst++ = src[x];
        return;
    }
    for (const Tap& t : taps) *dst++ = t.weight ? blend(src[t.a], src[t.b], t.weight) : src[t.a];
}

// Rows a and b blended by weight / 256, a byte at a time so that it vectorises.
void blendRows(const uint32_t* a, const uint32_t* b, uint32_t weight, int n, uint32_t* dst) {
    const auto* p = reinterpret_cast<const uint8_t*>(a);
    const auto* q = reinterpret_cast<const uint8_t*>(b);
    auto* out = reinterpret_cast<uint8_t*>(dst);
    const uint16_t w = uint16_t(weight), v = uint16_t(256 - weight);
    // The sum also peaks at 65280, so 16-bit lanes can hold it. Byte order doesn't matter, since
    // the four bytes of a pixel get the same weight.
    for (int i = 0; i < n * 4; ++i) out[i] = uint8_t((p[i] * v + q[i] * w) >> 8);
}

// 16-bit pixels with R, G and B bits, blue lowest, as 0RGB words: eight at a time with SSE2,
// which every x86-64 processor has, then the rest one by one.
template <int R, int G, int B>
void widenRow(const uint8_t* row, int w, uint32_t* out) {
    // For 5-6-5 green starts at bit 5 and red at bit 11; for 5-5-5 red starts at bit 10, and rMask
    // drops the unused top bit.
    constexpr int gShift = B, rShift = B + G;
    int x = 0;
    const __m128i rMask = _mm_set1_epi16((1 << R) - 1), gMask = _mm_set1_epi16((1 << G) - 1),
                  bMask = _mm_set1_epi16((1 << B) - 1);
    for (; x + 8 <= w; x += 8) {
        // An unaligned load, because a row may start at any address.
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x));
        const __m128i r = _mm_and_si128(_mm_srli_epi16(p, rShift), rMask);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, gShift), gMask);
        const __m128i b = _mm_and_si128(p, bMask);
        // The top bits are repeated in the freed low bits, so full intensity reaches 255: a 5-bit
        // 31 becomes 248 | 7, a 6-bit 63 becomes 252 | 3.
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 8 - R), _mm_srli_epi16(r, 2 * R - 8));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 8 - G), _mm_srli_epi16(g, 2 * G - 8));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 8 - B), _mm_srli_epi16(b, 2 * B - 8));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);  // the low half of each word
        // Interleaving puts gb in the low half and r8 in the high half of each 32-bit word, which
        // makes 0x00RRGGBB; the low unpack yields pixels 0 to 3, the high one 4 to 7.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r8));
    }
    for (; x < w; ++x) {
        uint32_t p = 0;
        std::memcpy(&p, row + 2 * x, 2);
        out[x] = uint32_t(widen(p >> rShift, R)) << 16 | uint32_t(widen(p >> gShift, G)) << 8 | widen(p, B);
    }
}

template <int R, int G, int B>
void widenRows(const uint8_t* pixels, int w, int h, std::ptrdiff_t rowStep, uint32_t* out) {
    for (int y = 0; y < h; ++y) widenRow<R, G, B>(pixels + rowStep * y, w, out + size_t(y) * size_t(w));
}

}  // namespace

void toXrgb(const uint8_t* pixels, int w, int h, std::ptrdiff_t rowStep, PixelLayout layout,
            std::vector<uint32_t>& out) {
    // Negative sizes are raised to zero before the cast, which would turn them into huge ones.
    // Past the empty check both w and h are positive.
    out.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    if (out.empty()) return;
    switch (layout) {
        case PixelLayout::Rgb565: widenRows<5, 6, 5>(pixels, w, h, rowStep, out.data()); break;
        case PixelLayout::Rgb555: widenRows<5, 5, 5>(pixels, w, h, rowStep, out.data()); break;
        case PixelLayout::Xrgb8888:
            for (int y = 0; y < h; ++y) {
                uint32_t* row = out.data() + size_t(y) * size_t(w);
                std::memcpy(row, pixels + rowStep * y, size_t(w) * 4);
                // The source's top byte may hold anything; the result promises zero there.
                for (int x = 0; x < w; ++x) row[x] &= 0xFFFFFF;
            }
            break;
    }
}

std::vector<Tap> sharpTaps(int source, int target) {
    // Without a source the taps stay zeroed, but there are still target of them.
    std::vector<Tap> taps(size_t(std::max(target, 0)));
    if (source <= 0 || target <= 0) return taps;
    // At least 1, so when shrinking the first stage is the source itself.
    const int k = std::max(1, target / source);
    const int wide = source * k;  // the whole-pixel stage
    for (int i = 0; i < target; ++i) {
        // Pixel centres are mapped onto the repeated row. With source 2 and target 5, k is 2 and
        // wide is 4: i = 2 gives u = 1.5, between repeated pixels 1 and 2, so a = 0, b = 1 and the
        // weight is 128.
        const double u = (i + 0.5) * wide / target - 0.5;
        int first = int(std::floor(u));
        double fraction = u - first;
        // The first centre can fall left of the row: in that example i = 0 gives u = -0.1.
        if (first < 0) first = 0, fraction = 0;
        const int second = std::min(first + 1, wide - 1);
        const int a = std::min(first, wide - 1) / k, b = second / k;
        // Two repeats of the same source pixel need no blending; only targets across a source edge
        // get a weight.
        const uint32_t weight = a == b ? 0 : uint32_t(std::lround(fraction * 256));
        taps[size_t(i)] = {a, b, std::min(weight, 256u)};
    }
    return taps;
}

void sharpScale(const uint32_t* picture, int w, int h, uint32_t* out, int outW, int outH, int pitch,
                const Placement& place) {
    // Position is clamped first, then size to the room left: at outW 640, x = 600 and width 100
    // leave 40. The picture is scaled to the clamped size, not cropped. outW and outH must not be
    // negative, as std::clamp needs ordered bounds.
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
    // -1 matches no source row, so the first use of each buffer fills it.
    int upperRow = -1, lowerRow = -1;
    auto across = [&](int r, std::vector<uint32_t>& buf, int& have) {
        if (have != r) scaleRow(picture + size_t(r) * size_t(w), w, columns, buf.data());
        have = r;
        return buf.data();
    };
    for (int y = 0; y < p.height; ++y) {
        const Tap& t = rows[size_t(y)];
        uint32_t* dst = out + size_t(p.y + y) * size_t(pitch) + p.x;
        if (!t.weight) {
            // A row the one above already shows is copied from there; the first is scaled in place.
            const Tap* above = y ? &rows[size_t(y - 1)] : nullptr;
            // The row above is already finished in out and came unblended from the same source
            // row, so its pixels are identical.
            if (above && !above->weight && above->a == t.a)
                std::memcpy(dst, dst - pitch, size_t(p.width) * 4);
            else
                scaleRow(picture + size_t(t.a) * size_t(w), w, columns, dst);
            continue;
        }
        // Going down, the lower row of one blend is often the upper of the next. Three rows onto
        // four blend 0 with 1, then 1 with 2: the swap keeps row 1, and only row 2 is scaled anew.
        if (lowerRow == t.a) std::swap(upper, lower), std::swap(upperRow, lowerRow);
        const uint32_t* a = across(t.a, upper, upperRow);
        const uint32_t* b = across(t.b, lower, lowerRow);
        blendRows(a, b, t.weight, p.width, dst);
    }
}

}  // namespace platform
