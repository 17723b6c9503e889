// korvanel-thumbnailer as a file manager runs it: `-s SIZE IN OUT`, in a folder and a home of
// its own, so that a test sees every file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/command.h"
#include "support/files.h"
#include "support/png_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellWord;

const std::string kSample = KORVANEL_BINARY_DIR "/demo/sample.krv";
std::string fixture(const char* name) { return std::string(TEST_FIXTURE_DIR "/thumbnail_") + name + ".krv"; }

// Every file under dir, as paths relative to it.
std::set<std::string> filesUnder(const fs::path& dir) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        found.insert(fs::relative(entry.path(), dir).string());
    return found;
}

struct Thumbnailer : testing::Test {
    testing_support::TempDir scratch{"korvanel-thumbnail"};
    fs::path root = scratch.path, home, work, out;
    void SetUp() override {
        home = root / "home";
        work = root / "work";
        fs::create_directories(home);
        fs::create_directories(work);
        out = work / "thumbnail.png";
    }

    // The program with nothing of the user's: HOME and the XDG folders in `home`, no TMP, no
    // drive C: of the environment; run from `work`.
    testing_support::CommandResult thumbnail(const std::string& archive, const std::string& size = "256") {
        const std::string env =
            "env -u TMP -u KORVANEL_DRIVE_C -u XDG_CONFIG_HOME -u XDG_STATE_HOME "
            "-u XDG_CACHE_HOME -u XDG_DATA_HOME HOME=" +
            shellWord(home) + " ";
        return runCommand("cd " + shellWord(work) + " && " + env + shellWord(KORVANEL_THUMBNAILER) + " -s " +
                          size + " " + shellWord(archive) + " " + shellWord(out));
    }
    void expectNothingWrittenBut(const std::set<std::string>& left) {
        EXPECT_EQ(filesUnder(work), left);
        EXPECT_EQ(filesUnder(home), std::set<std::string>{});
    }
};

TEST_F(Thumbnailer, TheSampleDemoShowsItsTitlePicture) {
    auto result = thumbnail(kSample);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "");
    testing_support::Png png = testing_support::readPng(out.string());
    ASSERT_EQ(png.width, 256);
    EXPECT_EQ(png.height, 192);
    // The title picture: a dark sky at the top, a bright sun and sea below it.
    std::set<int> reds;
    for (int y = 0; y < png.height; y += 8)
        for (int x = 0; x < png.width; x += 8) reds.insert(png.at(x, y)[0] / 32);
    EXPECT_GE(reds.size(), 4u);
    expectNothingWrittenBut({"thumbnail.png"});
}

// The first picture of more than one colour, not the black of the fade before it; the DIB's
// rows the right way up.
TEST_F(Thumbnailer, AFadeInIsPassedOverForTheFirstRealPicture) {
    auto result = thumbnail(fixture("fade_then_halves"), "64");
    ASSERT_EQ(result.status, 0) << result.out;
    testing_support::Png png = testing_support::readPng(out.string());
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 48);
    for (int x : {0, 31, 63}) {
        EXPECT_EQ(png.at(x, 2)[0], 255) << x;
        EXPECT_EQ(png.at(x, 2)[2], 0) << x;
        EXPECT_EQ(png.at(x, 45)[0], 0) << x;
        EXPECT_EQ(png.at(x, 45)[2], 255) << x;
    }
    expectNothingWrittenBut({"thumbnail.png"});
}

// A demo that only ever shows one flat colour gets that colour rather than no thumbnail.
TEST_F(Thumbnailer, OnlyAFlatPictureGivesThatPicture) {
    auto result = thumbnail(fixture("grey_only"), "32");
    ASSERT_EQ(result.status, 0) << result.out;
    testing_support::Png png = testing_support::readPng(out.string());
    ASSERT_EQ(png.width, 32);
    const uint8_t* p = png.at(16, 12);
    EXPECT_NEAR(p[0], 128, 8);
    EXPECT_EQ(p[0], p[2]);
}

// Archives that show nothing, whatever the reason: status 1, a reason on stderr, and OUT
// neither made nor touched when it was there before.
TEST_F(Thumbnailer, AnArchiveThatShowsNothingLeavesTheOutputAlone) {
    const fs::path noArchive = root / "not-an-archive.krv";
    std::ofstream(noArchive) << "these bytes are not a demo archive, whatever the name says\n";
    const fs::path empty = root / "empty.krv";
    std::ofstream{empty};
    const fs::path truncated = root / "truncated.krv";
    {
        const std::string sample = testing_support::readFile(kSample);
        std::ofstream(truncated, std::ios::binary) << sample.substr(0, sample.size() / 3);
    }
    struct Case {
        const char* what;
        std::string archive;
        const char* said;
    } cases[] = {
        {"a part that spins without calling the player", fixture("spin"),
         "spin.krv shows no picture in its first 3 seconds"},
        {"a part that crashes", fixture("crash"), "crash.krv shows no picture"},
        {"no archive at all", noArchive.string(), "It is not a .KRV archive: its directory at offset"},
        {"an empty file", empty.string(), "It is not a .KRV archive: its header is cut short: 0 of"},
        {"a third of the sample", truncated.string(), "lies past the end of the file"},
        {"no such file", (root / "missing.krv").string(), "There is no such file."},
        {"a folder", root.string(), "It is a folder, not an archive file."},
    };
    for (const Case& c : cases) {
        for (bool outExists : {false, true}) {
            if (outExists) std::ofstream(out) << "an older thumbnail";
            auto result = thumbnail(c.archive);
            EXPECT_EQ(result.status, 1) << c.what << "\n" << result.out;
            EXPECT_NE(result.out.find(c.said), std::string::npos) << c.what << "\n" << result.out;
            if (outExists) {
                EXPECT_EQ(testing_support::readFile(out), "an older thumbnail") << c.what;
                expectNothingWrittenBut({"thumbnail.png"});
                fs::remove(out);
            } else {
                expectNothingWrittenBut({});
            }
        }
    }
}

// OUT is replaced as a whole: a link there is replaced, not written through.
TEST_F(Thumbnailer, ALinkAtTheOutputIsReplacedNotFollowed) {
    const fs::path elsewhere = root / "precious.txt";
    std::ofstream(elsewhere) << "keep me";
    fs::create_symlink(elsewhere, out);
    auto result = thumbnail(kSample, "16");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_FALSE(fs::is_symlink(out));
    EXPECT_EQ(testing_support::readPng(out.string()).width, 16);
    EXPECT_EQ(testing_support::readFile(elsewhere), "keep me");
}

TEST_F(Thumbnailer, AnOutputThatCantBeWrittenIsSaidAndNothingIsLeft) {
    out = work / "no-such-folder" / "thumbnail.png";
    auto result = thumbnail(kSample);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("no-such-folder"), std::string::npos) << result.out;
    expectNothingWrittenBut({});
}

TEST_F(Thumbnailer, BadCommandLinesAreUsageErrors) {
    const std::string program = shellWord(KORVANEL_THUMBNAILER);
    for (const char* args : {"-s 0 a b", "-s 4097 a b", "-s big a b", "-s 12x a b", "-s 64 onlyone", "-x a b",
                             "-s 64 a b c", ""}) {
        auto result = runCommand(program + " " + std::string(args));
        EXPECT_EQ(result.status, 2) << args << "\n" << result.out;
        const bool said = result.out.find("usage: korvanel-thumbnailer") != std::string::npos ||
                          result.out.find("a size is 1 to 4096 pixels") != std::string::npos;
        EXPECT_TRUE(said) << args << "\n" << result.out;
    }
    auto help = runCommand(program + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-s SIZE"), std::string::npos) << help.out;
}

}  // namespace
