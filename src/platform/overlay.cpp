/*
 * Turns the stored lines of text into a panel of ARGB pixels and blends it over a picture.
 * setOverlayLines replaces the lines, overlayPanel draws them afresh at one pixel per font pixel,
 * and blendOverlay enlarges that panel while mixing it in, so no drawn panel is kept between
 * calls. overlayShown is not looked at here: whoever draws has to test it.
 */
#include "platform/overlay.h"

#include <algorithm>

#include "platform/overlay_font.h"

namespace platform {

bool overlayShown = false;

namespace {
std::vector<std::string> lines;

constexpr int kMargin = 2;   // font pixels around the text
constexpr int kLineGap = 2;  // between lines
constexpr int kAdvance = kGlyphWidth + 1;
constexpr uint32_t kInk = 0xFFFFFF60;    // opaque yellow
constexpr uint32_t kPaper = 0xB0000000;  // black, seven tenths covering
constexpr int kPictureHeight = 200;      // the height the font is drawn for at scale 1
}  // namespace

void setOverlayLines(std::vector<std::string> l) { lines = std::move(l); }
const std::vector<std::string>& overlayLines() { return lines; }

OverlayPanel overlayPanel() {
    OverlayPanel panel;
    size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    // The empty panel has zero width and height, so blendOverlay's loops then do nothing.
    if (lines.empty() || longest == 0) return panel;
    // The gap after the last glyph is dropped: ten characters give 4 + 60 - 1 = 63 pixels.
    panel.width = kMargin * 2 + int(longest) * kAdvance - 1;
    panel.height = kMargin * 2 + int(lines.size()) * (kGlyphHeight + kLineGap) - kLineGap;
    panel.pixels.assign(size_t(panel.width) * size_t(panel.height), kPaper);
    for (size_t n = 0; n < lines.size(); ++n) {
        const int top = kMargin + int(n) * (kGlyphHeight + kLineGap);
        for (size_t i = 0; i < lines[n].size(); ++i) {
            const uint8_t* rows = glyphRows(lines[n][i]);
            if (!rows) rows = glyphRows('?');
            const int left = kMargin + int(i) * kAdvance;
            for (int y = 0; y < kGlyphHeight; ++y)
                for (int x = 0; x < kGlyphWidth; ++x)
                    if (rows[y] & (1 << (kGlyphWidth - 1 - x)))
                        panel.pixels[size_t(top + y) * size_t(panel.width) + size_t(left + x)] = kInk;
        }
    }
    return panel;
}

// Whole-number division, so 480 rows give 2 and anything under 400 gives 1.
int overlayScale(int outputHeight) { return std::max(1, outputHeight / kPictureHeight); }

void blendOverlay(uint32_t* pixels, int width, int height, int pitch) {
    if (!pixels || width <= 0 || height <= 0) return;
    const OverlayPanel panel = overlayPanel();
    const int k = overlayScale(height);
    const int w = std::min(width, panel.width * k), h = std::min(height, panel.height * k);
    for (int y = 0; y < h; ++y) {
        // pitch counts pixels, not bytes, since it steps a uint32_t pointer.
        uint32_t* row = pixels + size_t(y) * size_t(pitch);
        const uint32_t* from = panel.pixels.data() + size_t(y / k) * size_t(panel.width);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = from[x / k], a = p >> 24, under = row[x];
            auto mix = [&](int shift) {
                const uint32_t top = p >> shift & 0xFF, bottom = under >> shift & 0xFF;
                // Under kPaper's alpha of 176, a channel of 255 becomes 255 * 79 / 255 = 79.
                return ((top * a + bottom * (255 - a)) / 255) << shift;
            };
            row[x] = mix(16) | mix(8) | mix(0);
        }
    }
}

}  // namespace platform
