// Picture conversion, krvtool picture, loading from an archive and showing.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "base/part_memory.h"
#include "display/pictures.h"
#include "display_fixture.h"
#include "platform/drawdib/drawdib.h"
#include "platform/frame_dump.h"
#include "runtime/item_stack.h"
#include "runtime/run.h"

using display_test::DisplayFixture;

namespace {

struct ConvertCase {
    display::PixelFormat format;
    uint16_t in, out;
};

class Convert : public testing::TestWithParam<ConvertCase> {};

// The input is in 5-6-5 and is converted in place. Going to 5-5-5, green loses its lowest bit:
// 0x07E0, green 63, becomes 31 at bit 5, which is 0x03E0, and 0x0020, green 1, becomes 0.
TEST_P(Convert, TakesTheTopBitsOfEachColourIntoTheLayout) {
    uint16_t v = GetParam().in;
    display::convertPixels(&v, 1, GetParam().format);
    EXPECT_EQ(v, GetParam().out);
}

// The first three numbers are the shifts of red, green and blue, the last three their widths in
// bits.
const display::PixelFormat k565{11, 5, 0, 5, 6, 5};
const display::PixelFormat k555{10, 5, 0, 5, 5, 5};

// In the last case red has a shift of 40 and a width of 9, neither of which fits a 16-bit pixel,
// so red is left out. Green and blue are still placed, which gives 0x07E0 + 0x001F = 0x07FF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Convert,
    testing::Values(ConvertCase{k565, 0xFFFF, 0xFFFF}, ConvertCase{k565, 0x1234, 0x1234},
                    ConvertCase{k565, 0x0821, 0x0821}, ConvertCase{k555, 0xFFFF, 0x7FFF},
                    ConvertCase{k555, 0xF800, 0x7C00}, ConvertCase{k555, 0x07E0, 0x03E0},
                    ConvertCase{k555, 0x001F, 0x001F}, ConvertCase{k555, 0x0020, 0x0000},
                    // blue on top, as some adapters have it
                    ConvertCase{{0, 5, 11, 5, 6, 5}, 0xF800, 0x001F},
                    // bytes a part left out of range give nothing rather than a bad shift
                    ConvertCase{{40, 5, 0, 9, 6, 5}, 0xFFFF, 0x07FF}));

std::string krvtool() { return std::string(KORVANEL_BINARY_DIR) + "/tools/krvtool/krvtool"; }

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes its pictures and archives with the real krvtool in the log capture's directory, so these
// tests cover the tool and the loader together.
struct PictureFixture : DisplayFixture {
    std::string dir() const { return log.dir.string(); }

    // A PNG of w x h whose pixel (x, y) has the given colour, made into DIR/name.pic.
    void picture(const std::string& name, int w, int h, void (*colour)(int, int, uint8_t*)) {
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) colour(x, y, &rgb[(size_t(y) * w + x) * 3]);
        const std::string png = dir() + "/" + name + ".png";
        ASSERT_TRUE(platform::writePng(png, rgb.data(), w, h));
        const std::string cmd = krvtool() + " picture " + png + " -o " + dir() + "/" + name + ".pic";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    // Packs and opens an archive, then prepares what loading an item needs: an arena of arenaLimit
    // bytes and an empty item stack. The manifest names its .pic files without a directory, so
    // they must have been made beside it before this call.
    void archiveOf(const std::string& manifest) {
        std::ofstream(dir() + "/demo.txt") << manifest;
        const std::string cmd = krvtool() + " pack " + dir() + "/demo.txt -o " + dir() + "/demo.krv";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        ASSERT_TRUE(archive::openArchive((dir() + "/demo.krv").c_str()));
        base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
        base::arenaReset();
        runtime::itemCount = 0;
    }

    void TearDown() override {
        archive::closeArchive();
        if (base::arenaBase) base::freeBlock(base::arenaBase);
        // The arena base is global. Cleared, it keeps the next test that makes no archive from
        // freeing the same block again.
        base::arenaBase = 0;
        DisplayFixture::TearDown();
    }
};

// The fourth colour is the smallest step of each channel in 5-6-5: 8 >> 3, 4 >> 2 and 8 >> 3 are
// all 1, which makes the pixel 0x0821.
void primaries(int x, int, uint8_t* p) {
    static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {8, 4, 8}};
    for (int i = 0; i < 3; ++i) p[i] = colours[x % 4][i];
}
// The value wraps at 256, so the ramp repeats every 32 pixels.
void grey(int x, int y, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t((x + y) * 8); }

TEST_F(PictureFixture, KrvtoolWritesTheHeaderAndRgb565Pixels) {
    picture("p", 320, 200, primaries);
    const std::vector<uint8_t> bytes = readAll(dir() + "/p.pic");
    ASSERT_EQ(bytes.size(), 32u + 320 * 200 * 2);
    // Width and height are stored high byte first: 0x0140 is 320 and 0x00C8 is 200.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12),
              (std::vector<uint8_t>{0x01, 0x40, 0x00, 0xC8}));
    // The pixels, unlike the header, are stored low byte first: red 0xF800 is 00 F8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 40),
              (std::vector<uint8_t>{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x21, 0x08}));
}

TEST_F(PictureFixture, KrvtoolRefusesWhatIsNotAPng) {
    std::ofstream(dir() + "/bad.png") << "not a picture";
    // The tool's own message is thrown away; only the exit status counts.
    const std::string cmd = krvtool() + " picture " + dir() + "/bad.png -o " + dir() + "/bad.pic 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

TEST_F(PictureFixture, APictureIsConvertedPushedAndShownAtItsOwnSize) {
    start(false);
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    // This has to be set before the item is loaded, because the pixels are converted while loading
    // and not when they are shown.
    display::pictureFormat = display::currentPixelFormat();  // 5-5-5 in a window
    picture("p", 320, 200, primaries);
    archiveOf("title Pictures\nentry 1 raw p.pic\npicture 1\n");
    // Drops the lines of the set-up, so that the loading line can be expected at the very start of
    // the log.
    newLog();
    runtime::loadPictureItem(1);
    EXPECT_EQ(newLog().rfind("Loading picture file: 1\n", 0), 0u);
    ASSERT_EQ(runtime::itemCount, 1);
    // A copy, because the block's address is needed after popItem has taken the record off the
    // stack.
    const runtime::ItemRecord item = runtime::itemStack[0];
    EXPECT_EQ(item.kind, runtime::kItemPicture);
    EXPECT_EQ(item.entry, 0u);
    EXPECT_EQ(item.stackTop, 0u);
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(guest::ptr(item.block + 32, 8));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0x7C00);
    EXPECT_EQ(pixels[1], 0x03E0);
    EXPECT_EQ(pixels[2], 0x001F);
    EXPECT_EQ(pixels[3], 0x0401);  // green 1 of 6 bits is 0 of 5

    runtime::popItem();
    EXPECT_EQ(display::state.frameWidth, 320);
    EXPECT_EQ(display::state.frameHeight, 200);
    EXPECT_EQ(guest::rangeSize(item.block), 0u);  // freed
    const uint16_t* frame = display_test::DisplayFixture::framePixels();
    EXPECT_EQ(frame[0], 0x7C00);
    EXPECT_EQ(frame[3], 0x0401);
    // The bitmap holds its bottom row first, so 199 * 320 is where the top row starts, and column
    // 1 there is green.
    EXPECT_EQ(display::state.dibBits[199 * 320 + 1], 0x03E0);  // the top row, on screen
    EXPECT_NE(newLog().find("Initialising screen...\n"), std::string::npos);
}

TEST_F(PictureFixture, TwoPicturesAreShownLastLoadedFirst) {
    start(true, "320x200x16,640x480x16");
    display::setDisplayMode(800, 600, 16);  // no such mode: the frame stays 0 x 0
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    display::pictureFormat = display::currentPixelFormat();
    picture("small", 320, 200, grey);
    picture("large", 640, 480, grey);
    archiveOf("title Two\nentry 1 raw small.pic\nentry 2 raw large.pic\npicture 1\npicture 2\n");
    // Both are loaded before either is shown. Each pop shows the item on top of the stack and sets
    // the mode to that picture's size, so the 640 x 480 one comes first.
    runtime::loadPictureItem(1);
    runtime::loadPictureItem(2);
    runtime::popItem();
    EXPECT_EQ(display::state.frameWidth, 640);
    int32_t pitch = 0;
    guest::load(display::kInfoPitch, pitch);
    // The pitch counts bytes: 640 pixels of 2 bytes.
    EXPECT_EQ(pitch, 1280);
    const auto front = ddraw::testing::front();
    EXPECT_EQ(front.width, 640);
    // The ramp gives (10 + 3) * 8 = 104. Red and blue are 104 >> 3 = 13 and green is 104 >> 2 =
    // 26, so the pixel is 0x6800 + 0x0340 + 0x000D.
    EXPECT_EQ(front.at(10, 3), 0x6B4D);  // grey 104 in 5-6-5
    runtime::popItem();
    EXPECT_EQ(display::state.frameWidth, 320);
}

TEST_F(PictureFixture, AHeaderAskingForMorePixelsThanTheEntryHoldsShowsWhatIsThere) {
    start(false);
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    display::pictureFormat = display::currentPixelFormat();
    // 320 x 200 in the header, but only 16 pixels of 0xFFFF after it.
    std::vector<uint8_t> bytes(32 + 32, 0xFF);
    // The first 32 bytes are the header, cleared here except for the size. The 32 bytes left are
    // 16 pixels, all white.
    std::fill(bytes.begin(), bytes.begin() + 32, 0);
    bytes[8] = 0x01, bytes[9] = 0x40, bytes[10] = 0x00, bytes[11] = 0xC8;
    std::ofstream(dir() + "/short.pic", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    archiveOf("title Short\nentry 1 raw short.pic\npicture 1\n");
    newLog();
    runtime::loadPictureItem(1);
    EXPECT_NE(newLog().find("Picture 1 holds 16 of its 64000 pixels.\n"), std::string::npos);
    runtime::popItem();
    const uint16_t* frame = framePixels();
    // Pixel 15 is the last one the entry holds, white in 5-5-5. From pixel 16 on the frame has to
    // be black and not whatever lies behind the entry.
    EXPECT_EQ(frame[15], 0x7FFF);
    EXPECT_EQ(frame[16], 0);
}

TEST_F(PictureFixture, AnEmptyPictureConvertsNothing) {
    start(false);
    // The bytes after the header are set to 0xAB so that a conversion of even one pixel would
    // show.
    std::vector<uint8_t> bytes(40, 0xAB);
    std::fill(bytes.begin(), bytes.begin() + 32, 0);
    bytes[8] = 0x01;  // 256 x 0
    std::ofstream(dir() + "/empty.pic", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    archiveOf("title Empty\nentry 1 raw empty.pic\npicture 1\n");
    runtime::loadPictureItem(1);
    ASSERT_EQ(runtime::itemCount, 1);
    const uint8_t* p = guest::ptr(runtime::itemStack[0].block + 32, 8);
    EXPECT_EQ(p[0], 0xAB);
    runtime::popItem();  // a 256 x 0 frame: nothing to copy or show
}

// The picture wants 640 x 480, but the only mode is 320x200, so setting the mode fails and the
// frame keeps its size. The copy must then be limited by the frame and not by the picture, or it
// would run past the end of the frame buffer.
TEST_F(DisplayFixture, APictureLargerThanAFrameThatCouldNotBeSetIsCut) {
    start(true, "320x200x16");
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    const base::Block block = base::allocBlock(32 + 640 * 480 * 2);
    uint8_t* p = guest::ptr(block, 32 + 640 * 480 * 2);
    // The header's size is again high byte first: 0x0280 is 640 and 0x01E0 is 480.
    p[8] = 0x02, p[9] = 0x80, p[10] = 0x01, p[11] = 0xE0;
    std::fill(p + 32, p + 32 + 640 * 480 * 2, 0x11);
    newLog();
    display::showPicture(block);
    EXPECT_EQ(display::state.frameWidth, 320);
    EXPECT_NE(newLog().find("Picture of 640x480 shown in part.\n"), std::string::npos);
    // The last pixel of the frame is filled, so the picture is cut at the edges and not dropped.
    EXPECT_EQ(framePixels()[199 * 320 + 319], 0x1111);
}

// The run's pictures take the format of the first start probe that found one; with no
// surface at all the block's bytes stand, here the 5-5-5 a windowed run leaves behind.
struct StartProbeCase {
    bool fullscreen;
    const char* modes;
    display::PixelFormat expected;
};

class StartProbes : public DisplayFixture, public testing::WithParamInterface<StartProbeCase> {};

TEST_P(StartProbes, PictureFormatComesFromTheFirstProbeThatFoundOne) {
    const StartProbeCase& c = GetParam();
    // Planted before the probes run, so that a probe without a surface leaves a known layout to be
    // found.
    guest::store(display::kInfoPixelFormat, k555);
    start(c.fullscreen, c.modes);
    runtime::probeStartModes();
    const display::PixelFormat& f = display::pictureFormat;
    // The fields are compared as lists, so that a failure prints all six numbers.
    EXPECT_EQ(std::vector<int>({f.redShift, f.greenShift, f.blueShift, f.redBits, f.greenBits, f.blueBits}),
              std::vector<int>({c.expected.redShift, c.expected.greenShift, c.expected.blueShift,
                                c.expected.redBits, c.expected.greenBits, c.expected.blueBits}));
}

// The first three lists lose one 16-bit mode after another, and the format must still be found
// with whichever is left. With only a 32-bit mode no surface is made, and the planted 5-5-5 stays.
INSTANTIATE_TEST_SUITE_P(Modes, StartProbes,
                         testing::Values(StartProbeCase{true, "800x600x16,640x480x16,320x200x16", k565},
                                         StartProbeCase{true, "640x480x16,320x200x16", k565},
                                         StartProbeCase{true, "320x200x16", k565},
                                         StartProbeCase{true, "320x200x32", k555},
                                         StartProbeCase{false, "", k555}));

}  // namespace
