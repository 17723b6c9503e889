// The overlay's panel: its text in the program's own font, its size at every screen, and its
// blend over a picture that leaves the rest of the picture alone.
#include "platform/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/overlay_font.h"

namespace {

struct Overlay : testing::Test {
    void TearDown() override { platform::setOverlayLines({}); }
};

// What the run's figures are written with.
TEST_F(Overlay, TheFontHoldsEveryCharacterOfTheFigures) {
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ .:/%-+()?"))
        EXPECT_NE(platform::glyphRows(c), nullptr) << c;
    EXPECT_EQ(platform::glyphRows('a'), platform::glyphRows('A'));
    EXPECT_EQ(platform::glyphRows('#'), nullptr);
    // Glyphs differ from one another: a table typed twice would show one character for two.
    const std::string all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(std::string(reinterpret_cast<const char*>(platform::glyphRows(all[i])),
                                  platform::kGlyphHeight),
                      std::string(reinterpret_cast<const char*>(platform::glyphRows(all[j])),
                                  platform::kGlyphHeight))
                << all[i] << all[j];
}

TEST_F(Overlay, ThePanelFitsItsLongestLineAndHasInkOnlyWhereTheGlyphsAre) {
    EXPECT_TRUE(platform::overlayPanel().pixels.empty()) << "nothing to show";
    platform::setOverlayLines({"1", "TICKS 70"});
    const platform::OverlayPanel panel = platform::overlayPanel();
    // 2 pixels of margin, 6 a character less the last gap; 7 a line and 2 between.
    EXPECT_EQ(panel.width, 2 + 8 * 6 - 1 + 2);
    EXPECT_EQ(panel.height, 2 + 7 + 2 + 7 + 2);
    ASSERT_EQ(panel.pixels.size(), size_t(panel.width * panel.height));
    const uint8_t* one = platform::glyphRows('1');
    for (int y = 0; y < platform::kGlyphHeight; ++y)
        for (int x = 0; x < platform::kGlyphWidth; ++x) {
            const bool ink = one[y] >> (platform::kGlyphWidth - 1 - x) & 1;
            const uint32_t p = panel.pixels[size_t((2 + y) * panel.width + 2 + x)];
            EXPECT_EQ(p == panel.pixels[0], !ink) << x << "," << y;
        }
    // The space after "1" on the first line stays paper.
    for (int x = 8; x < panel.width; ++x)
        EXPECT_EQ(panel.pixels[size_t(4 * panel.width + x)], panel.pixels[0]);
    EXPECT_LT(panel.pixels[0] >> 24, 255u) << "the picture shows through the paper";
}

TEST_F(Overlay, TheScaleGrowsWithTheScreenSoTheTextKeepsItsShare) {
    const struct {
        int height, scale;
    } cases[] = {{0, 1}, {200, 1}, {399, 1}, {400, 2}, {768, 3}, {1080, 5}, {2160, 10}};
    for (const auto& c : cases) EXPECT_EQ(platform::overlayScale(c.height), c.scale) << c.height;
}

TEST_F(Overlay, TheBlendCoversTheCornerAtScaleAndNothingElse) {
    platform::setOverlayLines({"8"});
    const platform::OverlayPanel panel = platform::overlayPanel();
    const int w = 640, h = 400, k = platform::overlayScale(h);
    std::vector<uint32_t> picture(size_t(w * h), 0x00FFFFFF);
    platform::blendOverlay(picture.data(), w, h, w);
    int changed = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool differs = picture[size_t(y * w + x)] != 0x00FFFFFF;
            (x < panel.width * k && y < panel.height * k ? changed : outside) += differs;
        }
    EXPECT_EQ(changed, panel.width * k * panel.height * k) << "white shows darker under the paper";
    EXPECT_EQ(outside, 0);
    // A panel wider than the picture is cut at its edge.
    std::vector<uint32_t> narrow(4 * 4, 0);
    platform::blendOverlay(narrow.data(), 3, 4, 4);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(narrow[size_t(y * 4 + 3)], 0u) << "written past the width";
}

}  // namespace
