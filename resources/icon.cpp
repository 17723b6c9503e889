// Icon group 107: a blue disc with a yellow "K", once with 256 colours and once with the
// 16 colours of the standard VGA palette. Drawn here at first use rather than kept as a
// binary file.
#include <cmath>

#include "platform/win/resources.h"

namespace win {

namespace {

constexpr int kSize = 32;

// Colours are 0xRRGGBB, the layout rgb() also produces, so nearestVga can compare the two channel
// by channel.
const uint32_t kVga16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The images hold pointers into these arrays, not copies, so the arrays must last as long as the
// icon group is in use.
uint32_t palette256[256];
uint8_t pixels256[kSize * kSize];
uint8_t pixels16[kSize * kSize];
uint8_t mask[kSize * kSize];

IconImage images[2];
IconGroup group{images, 2};

// Projects the point on the line and clamps t to the segment's ends. For (13.5, 12.5) and the stem
// from (11, 8) to (11, 24), t is 72 / 256 = 0.28 and the distance 2.5. The two ends must differ,
// or the division is by zero.
double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

uint32_t rgb(double r, double g, double b) {
    // Clamps before rounding to the nearest whole number, so no channel can spill into its
    // neighbour.
    auto c = [](double v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Indices 0..127: the disc from its dark rim to its bright centre; 128..255: the letter.
void makePalette() {
    for (int i = 0; i < 128; ++i) {
        double t = i / 127.0;
        palette256[i] = rgb(10 + 60 * t, 20 + 150 * t, 90 + 165 * t);
        palette256[128 + i] = rgb(255, 170 + 85 * t, 40 * t + 160 * t * t);
    }
}

// Least squared distance over the three channels; on a tie the lower index wins, since only a
// smaller distance replaces the best.
int nearestVga(uint32_t colour) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        long d = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            long a = (colour >> shift) & 0xFF, b = (kVga16[i] >> shift) & 0xFF;
            d += (a - b) * (a - b);
        }
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

void draw() {
    makePalette();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double r = std::hypot(px - 16, py - 16);
            int i = y * kSize + x;
            // 1 marks a pixel outside the disc. It is tested before the stroke below, so the
            // letter can't reach past the rim.
            mask[i] = r > 15.5;
            double stroke = std::fmin(distanceToSegment(px, py, 11, 8, 11, 24),
                                      std::fmin(distanceToSegment(px, py, 12, 17, 22, 8),
                                                distanceToSegment(px, py, 14, 15, 22, 24)));
            uint8_t index;
            if (mask[i])
                index = 0;
            else if (stroke < 1.9)
                index = uint8_t(128 + 127 * (1 - stroke / 1.9));
            else
                index = uint8_t(127 * (1 - r / 15.5));
            // The index stays in its half of the palette: a stroke distance of 0 gives 255 and
            // 0.95 gives 191, while the disc runs from 127 at the centre towards 0 at the rim.
            pixels256[i] = index;
            pixels16[i] = uint8_t(nearestVga(palette256[index]));
        }
    }
    // The 256-colour image must stay last: the desktop icon writer takes the group's last image.
    images[0] = {kSize, kSize, 16, kVga16, pixels16, mask};
    images[1] = {kSize, kSize, 256, palette256, pixels256, mask};
}

}  // namespace

const IconGroup* findIconGroup(int id) {
    if (id != kProgramIcon) return nullptr;
    // A null pixel pointer means nothing is drawn yet; draw() sets it, so later calls reuse the
    // same images.
    if (!images[0].pixels) draw();
    return &group;
}

}  // namespace win
