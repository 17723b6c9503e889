// The user's folders as the XDG rules name them, and F12's screenshot of the shown picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/drive_c.h"
#include "platform/screenshot.h"
#include "platform/user_dirs.h"
#include "support/png_file.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh home and drive C under one temporary folder, so that neither the user's
// real folders nor a previous test's files affect the result.
struct UserFiles : testing::Test {
    fs::path dir, home;
    void SetUp() override {
        char pattern[] = "/tmp/korvanel-userfiles-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        dir = mkdtemp(pattern);
        home = dir / "home";
        fs::create_directories(home / ".config");
        setenv("HOME", home.c_str(), 1);
        // The XDG variables of whoever runs the tests would otherwise override the folders under
        // the temporary home.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
        // The folder is only named, not created. Later tests depend on that to see whether a
        // screenshot made it.
        platform::setDriveC((dir / "c").string());
    }
    void TearDown() override {
        // With an error code the removal doesn't throw, so a failed cleanup can't fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An empty optional removes the variable, which is a different case from setting it to an
    // empty string.
    static void env(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
};

TEST_F(UserFiles, ThePicturesFolderAsTheUserDirsRulesNameIt) {
    struct Case {
        const char* name;
        std::optional<std::string> variable;  // $XDG_PICTURES_DIR
        std::optional<std::string> dirsFile;  // ~/.config/user-dirs.dirs
        std::string expected;                 // "~" stands for the home folder
    } cases[] = {
        {"the variable", "/srv/pictures", std::nullopt, "/srv/pictures"},
        {"the variable before the file", "/srv/pictures", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/srv/pictures"},
        {"a relative variable counts as none", "pictures", std::nullopt, ""},
        {"the file, under $HOME", std::nullopt,
         "# made by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
        {"the file, absolute, a slash at the end", std::nullopt, "XDG_PICTURES_DIR=\"/srv/pics/\"\n",
         "/srv/pics"},
        {"the home folder itself means none", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"other folders only", std::nullopt, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env("XDG_PICTURES_DIR", c.variable);
        // All cases share one home folder, so the file of the previous case must go before a case
        // that expects none.
        fs::remove(home / ".config/user-dirs.dirs");
        if (c.dirsFile) std::ofstream(home / ".config/user-dirs.dirs") << *c.dirsFile;
        // The home path is known only at run time, so the table writes it as a tilde: "~/Bilder"
        // becomes the home path plus "/Bilder". The rfind call with position 0 tests only the
        // start of the string.
        std::string expected = c.expected.rfind("~", 0) == 0 ? home.string() + c.expected.substr(1)
                                                             : c.expected;
        EXPECT_EQ(platform::picturesDir(), expected);
    }
}

TEST_F(UserFiles, TheConfigFolder) {
    EXPECT_EQ(platform::configDir(), (home / ".config/korvanel").string());
    setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    EXPECT_EQ(platform::configDir(), (dir / "cfg/korvanel").string());
    // A relative path is ignored as if the variable were unset, so the answer returns to the
    // folder under HOME.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(platform::configDir(), (home / ".config/korvanel").string());
    // XDG_CONFIG_HOME is still relative here, so with HOME gone as well no source is left and the
    // result is empty.
    unsetenv("HOME");
    EXPECT_EQ(platform::configDir(), "");
}

// Width decides the size: it is multiplied by a whole number until it reaches 640, and the height
// is three quarters of the result. So 256 becomes 768, three times as wide, with a height of 576,
// while 800 stays as it is.
TEST(ScreenshotSize, FourToThreeAndAtLeast640Wide) {
    const int cases[][4] = {
        {320, 200, 640, 480}, {640, 400, 640, 480}, {640, 480, 640, 480},
        {800, 600, 800, 600}, {256, 256, 768, 576},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        platform::screenshotSize(c[0], c[1], &w, &h);
        EXPECT_EQ(w, c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(h, c[3]) << c[0] << "x" << c[1];
    }
}

// A 320 x 200 RGB565 picture whose every pixel says where it is from.
std::vector<uint16_t> picture() {
    // Red holds x / 10 (0 to 31), green y / 4 (0 to 49) and blue (x + y) % 32, so each fits its
    // field of 5, 6 and 5 bits. Blue changes with every step, which exposes a shift by a single
    // pixel or row.
    std::vector<uint16_t> p(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[size_t(y) * 320 + x] = uint16_t((x / 10) << 11 | (y / 4) << 5 | (x + y) % 32);
    return p;
}

TEST_F(UserFiles, AScreenshotIsTheShownPictureAtFourToThree) {
    setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
    std::vector<uint16_t> p = picture();
    const auto* bytes = reinterpret_cast<const uint8_t*>(p.data());
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        // A row is 320 * 2 = 640 bytes. The bottom-up form points at the last row, 640 * 199 bytes
        // in, and steps back with a negative pitch, so memory row 199 is shown at the top.
        if (bottomUp)
            platform::keepShownFrame(bytes + 640 * 199, 320, 200, -640, platform::PixelLayout::Rgb565);
        else
            platform::keepShownFrame(bytes, 320, 200, 640, platform::PixelLayout::Rgb565);
        testing::internal::CaptureStderr();
        std::string path = platform::saveScreenshot();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::path(path).parent_path(), dir / "pictures/Korvanel");
        EXPECT_EQ(said, "korvanel: screenshot saved as " + path + "\n");
        testing_support::Png png = testing_support::readPng(path);
        ASSERT_EQ(png.width, 640);
        ASSERT_EQ(png.height, 480);
        // Mismatches are counted and checked once, because a wrong scale would otherwise print up
        // to 307200 failures.
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Rows grow by 2.4, so the nearest source row is taken by whole division: y = 5
                // gives 1000 / 480 = 2 and y = 479 gives 199. Columns simply double.
                int row = y * 200 / 480;
                uint8_t want[3];
                platform::toRgb(p[size_t(bottomUp ? 199 - row : row) * 320 + x / 2],
                                platform::PixelLayout::Rgb565, want);
                wrong += std::memcmp(png.at(x, y), want, 3) != 0;
            }
        EXPECT_EQ(wrong, 0);
    }
    // Two in the same second get names of their own.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "pictures/Korvanel"), fs::directory_iterator()), 2);
}

TEST_F(UserFiles, WithoutAPicturesFolderTheScreenshotGoesToDriveC) {
    std::vector<uint16_t> p = picture();
    platform::keepShownFrame(reinterpret_cast<const uint8_t*>(p.data()), 320, 200, 640,
                             platform::PixelLayout::Rgb565);
    // Captured only to keep the message out of the test output; the text itself is checked in the
    // test above.
    testing::internal::CaptureStderr();
    std::string path = platform::saveScreenshot();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::path(path).parent_path(), dir / "c");
    EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(UserFiles, NothingShownNothingSaved) {
    std::vector<uint16_t> p = picture();
    platform::keepShownFrame(reinterpret_cast<const uint8_t*>(p.data()), 320, 200, 640,
                             platform::PixelLayout::Rgb565);
    // Keeping a frame first and then dropping it gives a known state, whatever frame an earlier
    // test left behind.
    platform::forgetShownFrame();
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::saveScreenshot(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "korvanel: no picture is shown yet, so no screenshot was saved\n");
    // A refused screenshot must not leave an empty folder behind either.
    EXPECT_FALSE(fs::exists(dir / "c"));
}

}  // namespace
