// `make deb`'s package: built by CPack as `make deb` builds it, its control fields, its files,
// and unpacked into a scratch root, where the player, its thumbnailer and its sandbox play
// the sample demo it brings.
#include "package_files.h"
#include "support/png_file.h"

namespace {

using namespace package_test;

struct Package : testing::Test {
    static inline Scratch* dir = nullptr;
    static inline fs::path deb, root;
    static void SetUpTestSuite() {
        dir = new Scratch;
        Result pack = runCommand("cd " + shellWord(KORVANEL_BINARY_DIR) + " && cpack -G DEB -B " +
                                 shellWord(dir->path / "out"));
        ASSERT_EQ(pack.status, 0) << pack.out;
        deb = dir->path / "out" / ("korvanel_" KORVANEL_VERSION "_amd64.deb");
        ASSERT_TRUE(fs::exists(deb)) << pack.out;
        root = dir->path / "root";
        Result unpack = runCommand("dpkg-deb -x " + shellWord(deb) + " " + shellWord(root));
        ASSERT_EQ(unpack.status, 0) << unpack.out;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::string field(const char* name) {
        Result r = runCommand("dpkg-deb -f " + shellWord(deb) + " " + name);
        return r.status == 0 ? r.out : "";
    }
};

// Computed from what the programs and modules link, so every library chain is there; the
// Wayland title bars are recommended.
TEST_F(Package, ItsFieldsNameWhatThePlayerNeeds) {
    EXPECT_EQ(field("Package"), "korvanel\n");
    EXPECT_EQ(field("Version"), KORVANEL_VERSION "\n");
    EXPECT_EQ(field("Architecture"), "amd64\n");
    const std::string depends = field("Depends");
    for (const char* library :
         {"libsdl2-2.0-0", "libopenmpt0", "libgtk-3-0", "libavcodec", "libavformat", "libswscale",
          "libpulse0", "libasound2", "libpng16-16", "libc6", "libstdc++6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    EXPECT_EQ(field("Recommends"), "libdecor-0-plugin-1-cairo\n");
    EXPECT_NE(field("Maintainer"), "");
    EXPECT_NE(field("Description"), "");
}

TEST_F(Package, ItHoldsTheProgramsTheDesktopFilesAndTheSample) {
    for (const std::string file :
         {"bin/korvanel", "bin/korvanel-thumbnailer", "bin/krvtool", "libexec/korvanel/korvanel-part",
          "lib/korvanel/libkorvanel-gtk.so", "lib/korvanel/libkorvanel-recorder.so",
          "share/korvanel/sample.krv", "share/applications/korvanel.desktop",
          "share/mime/packages/korvanel.xml", "share/thumbnailers/korvanel.thumbnailer",
          "share/metainfo/" KORVANEL_APP_ID ".metainfo.xml", "share/icons/hicolor/scalable/apps/korvanel.svg",
          "share/icons/hicolor/scalable/mimetypes/application-x-korvanel-demo.svg",
          "share/icons/hicolor/48x48/apps/korvanel.png", "share/man/man1/korvanel.1.gz",
          "share/man/man1/korvanel-thumbnailer.1.gz"})
        EXPECT_TRUE(fs::is_regular_file(root / "usr" / file)) << file;
    // A manual page for every program, compressed as Debian keeps them, which man reads
    // without a warning.
    for (const auto& program : fs::directory_iterator(root / "usr/bin")) {
        const fs::path page = root / "usr/share/man/man1" / (program.path().filename().string() + ".1.gz");
        Result man = runCommand("MANWIDTH=80 man --warnings -l " + shellWord(page) + " >/dev/null");
        EXPECT_EQ(man.status, 0) << page;
        EXPECT_EQ(man.out, "") << page;
    }
    // The caches are the target system's to make (its triggers), never shipped.
    for (const char* cache : {"share/mime/mime.cache", "share/applications/mimeinfo.cache",
                              "share/icons/hicolor/icon-theme.cache"})
        EXPECT_FALSE(fs::exists(root / "usr" / cache)) << cache;
    EXPECT_EQ(readFile(root / "usr/share/korvanel/sample.krv"),
              readFile(KORVANEL_BINARY_DIR "/demo/sample.krv"));
}

// dpkg checks installed files against the package's sums: they must be those of the files
// as packed (the manual pages compressed).
TEST_F(Package, ItsChecksumsAreThoseOfItsFiles) {
    const fs::path control = dir->path / "control";
    ASSERT_EQ(runCommand("dpkg-deb -e " + shellWord(deb) + " " + shellWord(control)).status, 0);
    const std::string sums = readFile(control / "md5sums");
    EXPECT_NE(sums.find("usr/share/man/man1/korvanel.1.gz"), std::string::npos) << sums;
    Result check = runCommand("cd " + shellWord(root) + " && md5sum --quiet -c " +
                              shellWord(control / "md5sums"));
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "");
}

// The unpacked player finds its sandbox helper under its own prefix and plays the sample,
// up to its first part (which starts at the music's row 32).
TEST_F(Package, TheUnpackedPlayerPlaysItsSample) {
    const fs::path usr = root / "usr";
    Result play = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                             shellWord(usr / "bin/korvanel") +
                             " --run --headless --max-seconds 6 --debug-log --drive-c " +
                             shellWord(dir->path) + " " + shellWord(usr / "share/korvanel/sample.krv"));
    ASSERT_EQ(play.status, 0) << play.out;
    const std::string log = readFile(dir->path / "debug.txt");
    EXPECT_NE(log.find("Popexe: 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("Part crashed"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}

// The thumbnailer entry's command line, as a file manager fills it in, with the package's
// programs first on the path.
TEST_F(Package, TheThumbnailerEntryRunsAsAFileManagerRunsIt) {
    const fs::path usr = root / "usr";
    const std::string entry = readFile(usr / "share/thumbnailers/korvanel.thumbnailer");
    const size_t exec = entry.find("\nExec=");
    ASSERT_NE(exec, std::string::npos) << entry;
    std::string command = entry.substr(exec + 6, entry.find('\n', exec + 1) - exec - 6);
    const fs::path out = dir->path / "entry-thumbnail.png";
    for (const auto& [code, value] : {std::pair<std::string, std::string>{"%s", "128"},
                                      {"%i", shellWord(usr / "share/korvanel/sample.krv")},
                                      {"%o", shellWord(out)}}) {
        const size_t at = command.find(code);
        ASSERT_NE(at, std::string::npos) << code << " in " << command;
        command.replace(at, 2, value);
    }
    Result made = runCommand("PATH=" + shellWord(usr / "bin") + ":\"$PATH\" " + command);
    ASSERT_EQ(made.status, 0) << command << "\n" << made.out;
    EXPECT_EQ(testing_support::readPng(out.string()).width, 128);
}

}  // namespace
