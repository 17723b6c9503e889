// paint title|interlude|end OUT.png: draws one of the sample demo's pictures (320 x 200).
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../font5x7.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

// Channels run from 0 to 1. Values outside are allowed while painting and clamped only in
// writePng.
struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Pixels are stored row by row and start out black. at does no bounds check, so its callers must
// stay inside the picture, while blend ignores points outside.
struct Canvas {
    std::vector<Rgb> px = std::vector<Rgb>(kWidth * kHeight);
    Rgb& at(int x, int y) { return px[size_t(y * kWidth + x)]; }
    void blend(int x, int y, Rgb c, double alpha) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        at(x, y) = mix(at(x, y), c, alpha);
    }
};

int textWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : (int(text.size()) * 6 - 1) * scale;
}

void text(Canvas& c, int x, int y, int scale, Rgb colour, const std::string& s, bool shadow = true) {
    // Pass 0 lays the shadow at 60 percent and pass 1 draws the letters over it. The shadow offset
    // is half the scale but at least one pixel, so scale 6 gives 3 and scale 1 gives 1.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        const int off = pass ? 0 : std::max(1, scale / 2);
        const Rgb col = pass ? colour : Rgb{0, 0, 0};
        for (size_t i = 0; i < s.size(); ++i) {
            const uint8_t* glyph = font_glyph(s[i]);
            for (int gy = 0; gy < 7 * scale; ++gy)
                for (int gx = 0; gx < 5 * scale; ++gx)
                    if ((glyph[gy / scale] >> (4 - gx / scale)) & 1)
                        c.blend(x + int(i) * 6 * scale + gx + off, y + gy + off, col, pass ? 1.0 : 0.6);
        }
    }
}

void centred(Canvas& c, int y, int scale, Rgb colour, const std::string& s) {
    text(c, (kWidth - textWidth(s, scale)) / 2, y, scale, colour, s);
}

void title(Canvas& c) {
    const int horizon = 138;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double t = double(y) / horizon;
            // Two gradients meet at t = 0.6 in the same colour, so no seam shows.
            Rgb sky = t < 0.6 ? mix({0.08, 0.03, 0.25}, {0.75, 0.2, 0.45}, t / 0.6)
                              : mix({0.75, 0.2, 0.45}, {1.0, 0.65, 0.3}, (t - 0.6) / 0.4);
            if (y >= horizon) {
                // The sea mirrors the sky, darker, with ripples.
                const double d = double(y - horizon) / (kHeight - horizon);
                sky = mix({0.9, 0.45, 0.3}, {0.05, 0.02, 0.15}, d);
                // Squaring y packs the ripples closer together towards the bottom, and their
                // strength falls from 0.3 at the horizon to nothing at the lower edge.
                if (std::sin(y * y * 0.05 + x * 0.02) > 0.7) sky = mix(sky, {1, 0.8, 0.5}, 0.3 * (1 - d));
            }
            c.at(x, y) = sky;
        }
    // The sun, cut by the stripes of the retro look.
    const double sx = 160, sy = 118, radius = 46;
    // Stopping at the horizon hides the lower part of the sun behind the sea.
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double d = std::hypot(x - sx, y - sy);
            if (d > radius + 1) continue;
            // Below row 100 each group of eight rows starts with a gap that widens downwards. Row
            // 109 has remainder 1 against 1.08 and is cut, while row 110 has 2 against 1.2 and is
            // painted.
            const double stripe = y > 100 ? std::fmod(y - 100, 8.0) < (y - 100) * 0.12 : false;
            if (stripe) continue;
            const Rgb sun = mix({1.0, 0.95, 0.4}, {1.0, 0.35, 0.45}, (y - (sy - radius)) / (2 * radius));
            // The last pixel at the rim fades out to smooth the edge: a distance of 46.25 gives an
            // alpha of 0.75.
            c.blend(x, y, sun, std::clamp(radius + 1 - d, 0.0, 1.0));
        }
    // Mountains: two ranges from sums of sines.
    for (int range = 0; range < 2; ++range)
        for (int x = 0; x < kWidth; ++x) {
            const double h = range ? 20 + 10 * std::sin(x * 0.05 + 1) + 6 * std::sin(x * 0.13) +
                                         3 * std::sin(x * 0.41)
                                   : 34 + 14 * std::sin(x * 0.021 + 2) + 8 * std::sin(x * 0.067) +
                                         3 * std::sin(x * 0.29);
            const Rgb col = range ? Rgb{0.12, 0.03, 0.16} : Rgb{0.3, 0.08, 0.3};
            for (int y = horizon - int(h); y < horizon; ++y) c.blend(x, y, col, 1.0);
        }
    // Text goes on last, over the finished scene.
    centred(c, 22, 6, {1, 1, 1}, "KORVANEL");
    centred(c, 72, 2, {1.0, 0.9, 0.6}, "A SAMPLE DEMO");
    centred(c, 180, 1, {0.9, 0.8, 1.0}, "MADE FROM SOURCE");
}

// Colours each pixel by how quickly z * z + c escapes, a small window of the Mandelbrot set about
// 0.0256 wide and 0.016 high.
void interlude(Canvas& c) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double cr = -0.7453 + (x - kWidth / 2) * 0.00008, ci = 0.1127 + (y - kHeight / 2) * 0.00008;
            double zr = 0, zi = 0;
            int n = 0;
            const int limit = 800;
            // A squared radius of 4 would already prove escape. Going on to 64 makes the smoothed
            // count more even and keeps the inner logarithm at 6 or more, so the outer one is
            // defined.
            for (; n < limit && zr * zr + zi * zi < 64; ++n) {
                // The new real part waits in t because the imaginary part still needs the old one.
                const double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
            }
            // Points that use up all the iterations count as inside the set and get a near-black
            // blue.
            if (n == limit) {
                c.at(x, y) = {0, 0, 0.02};
                continue;
            }
            // Subtracting the double logarithm turns the whole step count into a continuous one,
            // which removes the colour bands.
            const double smooth = n + 1 - std::log2(std::log2(zr * zr + zi * zi));
            // The square root slows the colour cycle where counts are high, near the border of the
            // set.
            const double v = std::sqrt(smooth) * 0.22;
            c.at(x, y) = {0.5 + 0.5 * std::sin(v * 6.28 + 4.0), 0.5 + 0.5 * std::sin(v * 6.28 + 2.2),
                          0.5 + 0.5 * std::sin(v * 6.28 + 0.5)};
        }
    centred(c, 166, 2, {1, 1, 1}, "NEXT: FLOATING POINT");
}

void ending(Canvas& c) {
    const int horizon = 110;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (y < horizon) {
                c.at(x, y) = mix({0.0, 0.0, 0.06}, {0.15, 0.05, 0.3}, double(y) / horizon);
                continue;
            }
            // A chequered floor in perspective, fading into the distance.
            const double depth = 3000.0 / (y - horizon + 8);
            const double u = (x - kWidth / 2) * depth / 160.0;
            // floor keeps the tiles even across the middle; truncation would merge the tiles on
            // either side of zero into one of double width.
            const bool dark = (int(std::floor(u / 12)) + int(std::floor(depth / 12))) & 1;
            const Rgb tile = dark ? Rgb{0.1, 0.0, 0.2} : Rgb{0.9, 0.3, 0.7};
            // At the horizon the floor is about 94 percent haze, the same colour the sky ends
            // with, so the two blend together.
            c.at(x, y) = mix(tile, {0.15, 0.05, 0.3}, std::clamp(depth / 400.0, 0.0, 1.0));
        }
    // A fixed seed makes repeated runs paint the same stars.
    uint32_t seed = 99;
    for (int i = 0; i < 90; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % kWidth);
        seed = seed * 1103515245u + 12345u;
        // Ten rows above the horizon are left without stars.
        const int y = int((seed >> 8) % (horizon - 10));
        c.blend(x, y, {1, 1, 1}, 0.4 + (seed >> 4) % 60 / 100.0);
    }
    centred(c, 28, 5, {1, 0.95, 0.7}, "THE END");
    centred(c, 78, 1, {0.85, 0.85, 1.0}, "PARTS, PICTURES AND MUSIC");
    centred(c, 90, 1, {0.85, 0.85, 1.0}, "MADE IN THIS PROJECT");
}

// Returns false if the file can't be opened, libpng reports an error or closing fails. A failure
// after opening can leave a partial file behind.
bool writePng(const Canvas& c, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point with a nonzero value, so the cleanup for
    // the calls below is here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& p = c.px[size_t(y * kWidth + x)];
            // Clamping comes first, as converting an out-of-range value to a byte would not
            // saturate. Adding 0.5 rounds to nearest: 0.5 becomes 128.
            row[size_t(x * 3)] = png_byte(std::clamp(p.r, 0.0, 1.0) * 255 + 0.5);
            row[size_t(x * 3 + 1)] = png_byte(std::clamp(p.g, 0.0, 1.0) * 255 + 0.5);
            row[size_t(x * 3 + 2)] = png_byte(std::clamp(p.b, 0.0, 1.0) * 255 + 0.5);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on closing, so a failure here counts as a failed
    // write.
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc == 3 ? argv[1] : "";
    Canvas canvas;
    if (name == "title")
        title(canvas);
    else if (name == "interlude")
        interlude(canvas);
    else if (name == "end")
        ending(canvas);
    else {
        std::fprintf(stderr, "Usage: paint title|interlude|end OUT.png\n");
        // A wrong call exits with 2 and a failed write with 1, so scripts can tell them apart.
        return 2;
    }
    if (!writePng(canvas, argv[2])) {
        std::fprintf(stderr, "paint: can't write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
