// The picture as a thumbnail: 4:3 at the size asked, each pixel the average of what it covers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/thumbnail_image.h"

namespace {

// A w x h RGB565 picture from 0xRRGGBB colours, row by row.
platform::Picture picture565(int w, int h, std::initializer_list<uint32_t> colours) {
    platform::Picture p;
    p.width = w;
    p.height = h;
    p.layout = platform::PixelLayout::Rgb565;
    for (uint32_t c : colours) {
        const uint16_t v = uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
        p.bytes.push_back(uint8_t(v));
        p.bytes.push_back(uint8_t(v >> 8));
    }
    return p;
}

uint32_t at(const platform::Thumbnail& t, int x, int y) {
    const uint8_t* p = &t.rgb[(size_t(y) * t.width + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(ThumbnailImage, IsFourByThreeAtTheSizeAsked) {
    const platform::Picture p = picture565(2, 2, {0xFFFFFF, 0, 0, 0xFFFFFF});
    struct Case {
        int size, width, height;
    } cases[] = {{256, 256, 192}, {128, 128, 96}, {1, 1, 1}, {2, 2, 2}, {10, 10, 8}, {1024, 1024, 768}};
    for (const Case& c : cases) {
        const platform::Thumbnail t = platform::makeThumbnail(p, c.size);
        EXPECT_EQ(t.width, c.width) << c.size;
        EXPECT_EQ(t.height, c.height) << c.size;
        EXPECT_EQ(t.rgb.size(), size_t(c.width) * c.height * 3) << c.size;
    }
}

// Smaller: the average of the pixels covered; larger: whole pixels repeated, blended only
// where a thumbnail pixel straddles two.
TEST(ThumbnailImage, EachPixelIsTheAverageOfTheAreaItCovers) {
    // 4 x 3 pixels: black and white columns on the left half, red on the right.
    const platform::Picture p = picture565(4, 3,
                                           {0x000000, 0xFFFFFF, 0xFF0000, 0xFF0000,  //
                                            0x000000, 0xFFFFFF, 0xFF0000, 0xFF0000,  //
                                            0x000000, 0xFFFFFF, 0xFF0000, 0xFF0000});
    const platform::Thumbnail half = platform::makeThumbnail(p, 2);  // 2 x 2
    EXPECT_EQ(at(half, 0, 0), 0x808080u);
    EXPECT_EQ(at(half, 1, 1), 0xFF0000u);
    const platform::Thumbnail whole = platform::makeThumbnail(p, 4);  // 4 x 3: as it is
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(at(whole, 0, y), 0x000000u);
        EXPECT_EQ(at(whole, 1, y), 0xFFFFFFu);
        EXPECT_EQ(at(whole, 3, y), 0xFF0000u);
    }
    const platform::Thumbnail twice = platform::makeThumbnail(p, 8);  // 8 x 6: each pixel 2 x 2
    EXPECT_EQ(at(twice, 2, 5), 0xFFFFFFu);
    EXPECT_EQ(at(twice, 3, 0), 0xFFFFFFu);
    EXPECT_EQ(at(twice, 4, 3), 0xFF0000u);
    const platform::Thumbnail odd = platform::makeThumbnail(p, 6);  // 1.5 thumbnail pixels each
    EXPECT_EQ(at(odd, 0, 0), 0x000000u);
    EXPECT_EQ(at(odd, 1, 0), 0x808080u);  // half black, half white
    EXPECT_EQ(at(odd, 2, 0), 0xFFFFFFu);
}

TEST(ThumbnailImage, EveryLayoutGivesTheSameColours) {
    platform::Picture p555;
    p555.width = 1;
    p555.height = 1;
    p555.layout = platform::PixelLayout::Rgb555;
    p555.bytes = {0x1F, 0x7C};  // 0x7C1F: full red and blue
    EXPECT_EQ(at(platform::makeThumbnail(p555, 4), 1, 1), 0xFF00FFu);
    platform::Picture p8888 = p555;
    p8888.layout = platform::PixelLayout::Xrgb8888;
    p8888.bytes = {0x30, 0x20, 0x10, 0xEE};  // the top byte is unused
    EXPECT_EQ(at(platform::makeThumbnail(p8888, 4), 3, 2), 0x102030u);
}

TEST(ThumbnailImage, NoPictureGivesNoThumbnail) {
    EXPECT_EQ(platform::makeThumbnail(platform::Picture{}, 64).width, 0);
    EXPECT_TRUE(platform::makeThumbnail(platform::Picture{}, 64).rgb.empty());
}

}  // namespace
