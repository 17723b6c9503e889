// The sharp scale the screen and the recorder share: the conversion to 0RGB, exact nearest
// scaling where the factor is whole, and only the last fraction blended where it is not.
#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

uint32_t xrgbByToRgb(uint32_t pixel, platform::PixelLayout layout) {
    uint8_t rgb[3];
    platform::toRgb(pixel, layout, rgb);
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

TEST(SharpScale, ConvertsEveryLayoutAsTheFrameDumpsDoTopRowFirst) {
    // 11 wide: one run of eight at a time and a tail; rows of 24 bytes, bottom-up as well.
    const int w = 11, h = 3, pitch = 48;
    for (platform::PixelLayout layout :
         {platform::PixelLayout::Rgb565, platform::PixelLayout::Rgb555, platform::PixelLayout::Xrgb8888}) {
        const int bytes = platform::bytesPerPixel(layout);
        std::vector<uint8_t> pixels(size_t(pitch * h));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
        auto source = [&](int x, int y) {
            uint32_t p = 0;
            std::memcpy(&p, &pixels[size_t(y * pitch + x * bytes)], size_t(bytes));
            return xrgbByToRgb(p, layout);
        };
        std::vector<uint32_t> down, up;
        platform::toXrgb(pixels.data(), w, h, pitch, layout, down);
        platform::toXrgb(pixels.data() + pitch * (h - 1), w, h, -pitch, layout, up);
        ASSERT_EQ(down.size(), size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(down[size_t(y * w + x)], source(x, y)) << x << "," << y;
                EXPECT_EQ(up[size_t(y * w + x)], source(x, h - 1 - y)) << x << "," << y;
            }
    }
}

struct Scaled {
    int outW, outH;
    std::vector<uint32_t> out;
};

Scaled scale(const std::vector<uint32_t>& picture, int w, int h, int outW, int outH,
             const platform::Placement& place) {
    Scaled s{outW, outH, std::vector<uint32_t>(size_t(outW * outH), 0xDEADBEEF)};
    platform::sharpScale(picture.data(), w, h, s.out.data(), outW, outH, outW, place);
    return s;
}

std::vector<uint32_t> noise(int n) {
    std::vector<uint32_t> v(static_cast<size_t>(n));
    uint32_t x = 7;
    for (auto& p : v) p = (x = x * 1664525u + 1013904223u) >> 8;
    return v;
}

TEST(SharpScale, AWholeFactorRepeatsEachPixelAndTheRestIsBlack) {
    const int w = 5, h = 3;
    const std::vector<uint32_t> picture = noise(w * h);
    // 3x across and 2x down, placed at (4, 1) on 24 x 8.
    const Scaled s = scale(picture, w, h, 24, 8, {4, 1, 15, 6});
    for (int y = 0; y < s.outH; ++y)
        for (int x = 0; x < s.outW; ++x) {
            const bool inside = x >= 4 && x < 19 && y >= 1 && y < 7;
            const uint32_t want = inside ? picture[size_t((y - 1) / 2 * w + (x - 4) / 3)] : 0;
            EXPECT_EQ(s.out[size_t(y * s.outW + x)], want) << x << "," << y;
        }
}

// The picture repeated by whole pixels, then sampled linearly at each target pixel's
// centre, as a GPU samples the whole-pixel stage. The scale rounds each weight to 1/256 and
// each of its two blends down, so it may be three levels off.
double reference(const std::vector<uint32_t>& picture, int w, int h, int outW, int outH, int x, int y,
                 int shift) {
    const int kx = std::max(1, outW / w), ky = std::max(1, outH / h);
    auto channel = [&](int sx, int sy) {
        sx = std::clamp(sx, 0, w * kx - 1), sy = std::clamp(sy, 0, h * ky - 1);
        return double((picture[size_t(sy / ky * w + sx / kx)] >> shift) & 0xFF);
    };
    const double u = std::max(0.0, (x + 0.5) * w * kx / outW - 0.5),
                 v = std::max(0.0, (y + 0.5) * h * ky / outH - 0.5);
    const int u0 = int(u), v0 = int(v);
    const double fu = u - u0, fv = v - v0;
    return (channel(u0, v0) * (1 - fu) + channel(u0 + 1, v0) * fu) * (1 - fv) +
           (channel(u0, v0 + 1) * (1 - fu) + channel(u0 + 1, v0 + 1) * fu) * fv;
}

TEST(SharpScale, OnlyTheLastFractionIsBlended) {
    struct Case {
        int w, h, outW, outH;
    };
    // 2.5x across and 4.8x down (as 320 x 200 at 4:3 on 1280 x 960); 1.3x both ways; under 1x.
    for (const Case& c : {Case{8, 5, 20, 24}, Case{10, 10, 13, 13}, Case{9, 6, 7, 4}}) {
        const std::vector<uint32_t> picture = noise(c.w * c.h);
        const Scaled s = scale(picture, c.w, c.h, c.outW, c.outH, {0, 0, c.outW, c.outH});
        for (int y = 0; y < c.outH; ++y)
            for (int x = 0; x < c.outW; ++x)
                for (int shift : {0, 8, 16}) {
                    const double want = reference(picture, c.w, c.h, c.outW, c.outH, x, y, shift);
                    const double got = (s.out[size_t(y * c.outW + x)] >> shift) & 0xFF;
                    EXPECT_NEAR(got, want, 3.0)
                        << c.w << "x" << c.h << " to " << c.outW << "x" << c.outH << " at " << x << "," << y;
                }
    }
}

}  // namespace
