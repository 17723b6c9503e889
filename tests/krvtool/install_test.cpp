// krvtool as a new user meets it: installed under a prefix (staged with DESTDIR), a starter
// demo written outside the source tree, built with the installed CMake package, checked, and
// played headless by the installed player.
#include <algorithm>

#include "krvtool_files.h"
#include "support/png_file.h"

namespace {

using namespace krvtool_test;

struct Installed : testing::Test {
    static inline TempDir* dir = nullptr;
    static inline fs::path prefix;
    static void SetUpTestSuite() {
        dir = new TempDir;
        prefix = dir->path / "stage" / "opt" / "kv";
        Result install = runCommand("DESTDIR=" + shellWord(dir->path / "stage") + " cmake --install " +
                                    shellWord(KORVANEL_BINARY_DIR) + " --prefix /opt/kv");
        ASSERT_EQ(install.status, 0) << install.out;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
};

TEST_F(Installed, PrefixHoldsThePlayerTheKitAndTheSdk) {
    for (const char* file :
         {"bin/korvanel", "bin/krvtool", "libexec/korvanel/korvanel-part", "lib/korvanel/libkorvanel-gtk.so",
          "lib/korvanel/libkorvanel-recorder.so", "lib/korvanel/libkorvanel-debuginfo.so",
          "include/korvanel_part.h", "lib/korvanel/part/part.ld", "lib/korvanel/part/libkorvanel_part.a",
          "lib/cmake/Korvanel/KorvanelConfig.cmake", "lib/pkgconfig/korvanel-part.pc",
          "share/man/man1/korvanel.1", "share/man/man1/krvtool.1"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    for (const char* page : {"korvanel.1", "krvtool.1"}) {
        Result man = runCommand("MANWIDTH=80 man --warnings -l " +
                                shellWord(prefix / "share/man/man1" / page) + " >/dev/null");
        EXPECT_EQ(man.status, 0) << page;
        EXPECT_EQ(man.out, "") << page;
    }
}

TEST_F(Installed, TheIconAtEverySizeADesktopAsksFor) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size);
        for (const std::string& file :
             {folder + "/apps/korvanel.png", folder + "/mimetypes/application-x-korvanel-demo.png"}) {
            testing_support::Png png = testing_support::readPng((prefix / file).string());
            EXPECT_EQ(png.width, size) << file;
            EXPECT_EQ(png.height, size) << file;
        }
    }
}

// The player finds its driver modules under the prefix: GTK's starts (and finds no display)
// for the settings dialog, and the recorder writes its file.
TEST_F(Installed, ThePlayerLoadsItsDialogsAndItsRecorderFromThePrefix) {
    const std::string player = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                               shellWord(prefix / "bin/korvanel") + " --drive-c " + shellWord(dir->path) +
                               " ";
    const std::string demo = shellWord(KORVANEL_BINARY_DIR "/demo/sample.krv");
    Result dialog = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + player + demo);
    EXPECT_EQ(dialog.status, 0) << dialog.out;
    EXPECT_NE(dialog.out.find("korvanel: GTK cannot open a display"), std::string::npos) << dialog.out;
    const fs::path video = dir->path / "installed.mkv";
    Result record = runCommand(player + "--record " + shellWord(video) + " --size native --max-seconds 0.1 " +
                               demo);
    EXPECT_EQ(record.status, 0) << record.out;
    EXPECT_TRUE(fs::exists(video)) << record.out;
}

TEST_F(Installed, StarterDemoBuildsWithTheCMakePackageAndPlays) {
    const fs::path demo = dir->path / "my demo";  // a blank in the path on purpose
    Result made = runCommand(shellWord(prefix / "bin/krvtool") + " new " + shellWord(demo));
    ASSERT_EQ(made.status, 0) << made.out;
    // The commands it prints, as a user pastes them: the configure one names the prefix.
    std::vector<std::string> printed;
    std::istringstream lines(made.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  ")) printed.push_back(line.substr(2));
    ASSERT_EQ(printed.size(), 3u) << made.out;
    EXPECT_NE(printed[0].find("-DCMAKE_PREFIX_PATH=" + prefix.string()), std::string::npos) << printed[0];
    Result configure = runCommand(printed[0]);
    ASSERT_EQ(configure.status, 0) << configure.out;
    Result build = runCommand(printed[1]);
    ASSERT_EQ(build.status, 0) << build.out;
    EXPECT_NE(printed[2].find("demo.krv"), std::string::npos) << printed[2];
    EXPECT_EQ(build.out.find("warning"), std::string::npos) << build.out;
    const fs::path krv = demo / "build" / "demo.krv";
    Result check = runCommand(shellWord(prefix / "bin/krvtool") + " check " + shellWord(krv));
    EXPECT_EQ(check.status, 0) << check.out;

    // The picture, then the part's frames: it runs once the tune has played eight rows.
    fs::create_directories(dir->path / "frames");
    Result play = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                             shellWord(prefix / "bin/korvanel") +
                             " --run --headless --max-seconds 3 --debug-log --drive-c " +
                             shellWord(dir->path) + " --dump-frames " + shellWord(dir->path / "frames") +
                             " --present-log " + shellWord(dir->path / "presents") + " " + shellWord(krv));
    ASSERT_EQ(play.status, 0) << play.out;
    const std::string log = readFile(dir->path / "debug.txt");
    EXPECT_NE(log.find("Loading picture file: 3"), std::string::npos) << log;
    EXPECT_NE(log.find("Popexe: 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("Part crashed"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir->path / "frames" / "000005.png"));
    // Its loop waits for the next tick, as a demo's does: no more frames than 70 a second, where
    // one that draws as fast as it can shows hundreds.
    const std::string presents = readFile(dir->path / "presents");
    const long shown = std::count(presents.begin(), presents.end(), '\n');
    EXPECT_GT(shown, 5);
    EXPECT_LE(shown, 3 * 70 + 2) << "the starter part draws faster than the tick counter moves";

    // A second build after an edit of the part remakes the image and the archive.
    const auto before = fs::last_write_time(krv);
    writeText(demo / "hello.c", readFile(demo / "hello.c") + "/* edited */\n");
    Result again = runCommand("cmake --build " + shellWord(demo / "build"));
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_GT(fs::last_write_time(krv), before);
}

TEST_F(Installed, TheTutorialAndTheManualPagesAreThere) {
    const std::string tutorial = readFile(prefix / "share/doc/korvanel/tutorial.md");
    EXPECT_NE(tutorial.find("krvtool new"), std::string::npos);
    for (const char* page : {"korvanel.1", "krvtool.1"})
        EXPECT_TRUE(fs::exists(prefix / "share/man/man1" / page)) << page;
}

TEST_F(Installed, PkgConfigGivesTheFlagsForAPartBuiltByHand) {
    const fs::path work = dir->path / "byhand";
    fs::create_directories(work);
    ASSERT_EQ(runCommand(shellWord(prefix / "bin/krvtool") + " new " + shellWord(work / "s")).status, 0);
    const std::string pc = "PKG_CONFIG_PATH=" + shellWord(prefix / "lib/pkgconfig") + " pkg-config ";
    Result compile = runCommand("gcc $(" + pc + "--cflags korvanel-part) -c " +
                                shellWord(work / "s/hello.c") + " -o " + shellWord(work / "hello.o"));
    ASSERT_EQ(compile.status, 0) << compile.out;
    Result link = runCommand("ld " + shellWord(work / "hello.o") + " $(" + pc + "--libs korvanel-part) -o " +
                             shellWord(work / "hello.elf"));
    ASSERT_EQ(link.status, 0) << link.out;
    Result image = runCommand(shellWord(prefix / "bin/krvtool") + " image " + shellWord(work / "hello.elf") +
                              " -o " + shellWord(work / "hello.img"));
    EXPECT_EQ(image.status, 0) << image.out;
}

}  // namespace
