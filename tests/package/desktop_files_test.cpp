// The files a desktop reads, as its own tools read them: the desktop entry, the AppStream
// file, and the caches `make install` refreshes into a live prefix but never into a DESTDIR.
#include "package_files.h"

namespace {

using namespace package_test;

const fs::path kResources = KORVANEL_SOURCE_DIR "/resources";

TEST(DesktopEntry, PassesItsValidatorOpensSeveralFilesAndNamesItsWindowClass) {
    const fs::path entry = kResources / "korvanel.desktop";
    Result valid = runCommand("desktop-file-validate " + shellWord(entry));
    EXPECT_EQ(valid.status, 0) << valid.out;
    EXPECT_EQ(valid.out, "");
    const std::string text = readFile(entry);
    EXPECT_NE(text.find("\nExec=korvanel %F\n"), std::string::npos) << text;
    // The class the dialog's and the run's windows carry, so that a dock groups them under it.
    EXPECT_NE(text.find("\nStartupWMClass=korvanel\n"), std::string::npos) << text;
}

// No network: the screenshot's address is checked for its form only.
TEST(AppStream, TheMetainfoPassesValidationWithoutAHint) {
    const fs::path metainfo = KORVANEL_BINARY_DIR "/resources/" KORVANEL_APP_ID ".metainfo.xml";
    Result valid = runCommand("appstreamcli validate --no-net --pedantic " + shellWord(metainfo));
    EXPECT_EQ(valid.status, 0) << valid.out;
    for (const char* hint : {"E:", "W:", "I:", "P:"})
        EXPECT_EQ(valid.out.find(hint), std::string::npos) << valid.out;
    const std::string text = readFile(metainfo);
    EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">korvanel.desktop</launchable>"), std::string::npos);
}

TEST(AppStream, ABrokenMetainfoFailsValidation) {
    Scratch dir;
    std::string text = readFile(KORVANEL_BINARY_DIR "/resources/" KORVANEL_APP_ID ".metainfo.xml");
    text.erase(text.find("<summary>"), text.find("</summary>") + 10 - text.find("<summary>"));
    const fs::path broken = dir.path / (KORVANEL_APP_ID ".metainfo.xml");
    std::ofstream(broken) << text;
    Result valid = runCommand("appstreamcli validate --no-net " + shellWord(broken));
    EXPECT_NE(valid.status, 0) << valid.out;
}

struct Install : testing::Test {
    Scratch dir;
    Result install(const std::string& destdir, const fs::path& prefix) {
        const std::string env = destdir.empty() ? "env -u DESTDIR " : "DESTDIR=" + shellWord(destdir) + " ";
        return runCommand(env + "cmake --install " + shellWord(KORVANEL_BINARY_DIR) + " --prefix " +
                          shellWord(prefix));
    }
};

// Into a live prefix: the MIME database knows .krv, the applications cache names the player
// for it, and a file manager (GIO) sees a .krv as a demo that opens with the player.
TEST_F(Install, IntoALivePrefixTheDesktopCachesAreRefreshed) {
    const fs::path prefix = dir.path / "prefix";
    // An icon cache from before, which GTK would trust over the folders.
    fs::create_directories(prefix / "share/icons/hicolor/16x16/apps");
    fs::copy_file(KORVANEL_BINARY_DIR "/resources/icons/16x16/korvanel.png",
                  prefix / "share/icons/hicolor/16x16/apps/another-program.png");
    ASSERT_EQ(
        runCommand("gtk-update-icon-cache -q -f -t " + shellWord(prefix / "share/icons/hicolor")).status, 0);
    Result installed = install("", prefix);
    ASSERT_EQ(installed.status, 0) << installed.out;
    EXPECT_TRUE(fs::exists(prefix / "share/mime/mime.cache")) << installed.out;
    EXPECT_NE(readFile(prefix / "share/applications/mimeinfo.cache")
                  .find("application/x-korvanel-demo=korvanel.desktop"),
              std::string::npos)
        << installed.out;
    EXPECT_NE(readFile(prefix / "share/icons/hicolor/icon-theme.cache").find("application-x-korvanel-demo"),
              std::string::npos)
        << installed.out;
    fs::create_directories(dir.path / "home");
    fs::copy_file(KORVANEL_BINARY_DIR "/demo/sample.krv", dir.path / "my demo.krv");
    const std::string desktop = "PATH=" + shellWord(prefix / "bin") +
                                ":\"$PATH\" XDG_DATA_HOME=" + shellWord(dir.path / "home") +
                                " XDG_DATA_DIRS=" + shellWord(prefix / "share") +
                                " XDG_CONFIG_HOME=" + shellWord(dir.path / "home") + " ";
    Result type = runCommand(desktop + "gio info -a standard::content-type " +
                             shellWord(dir.path / "my demo.krv"));
    EXPECT_NE(type.out.find("standard::content-type: application/x-korvanel-demo"), std::string::npos)
        << type.out;
    Result opener = runCommand(desktop + "gio mime application/x-korvanel-demo");
    EXPECT_NE(opener.out.find("Default application for “application/x-korvanel-demo”: korvanel.desktop"),
              std::string::npos)
        << opener.out;
}

// Staged for a package: the caches are the target system's, so none is made here.
TEST_F(Install, IntoADestdirNoCacheIsMade) {
    Result installed = install((dir.path / "stage").string(), "/usr");
    ASSERT_EQ(installed.status, 0) << installed.out;
    const fs::path usr = dir.path / "stage/usr";
    EXPECT_TRUE(fs::exists(usr / "share/mime/packages/korvanel.xml"));
    for (const char* cache : {"share/mime/mime.cache", "share/applications/mimeinfo.cache",
                              "share/icons/hicolor/icon-theme.cache"})
        EXPECT_FALSE(fs::exists(usr / cache)) << cache;
    EXPECT_EQ(installed.out.find("Refreshing"), std::string::npos) << installed.out;
}

}  // namespace
