// The choices of the last run, remembered between launches in $XDG_CONFIG_HOME/korvanel/.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/win/windows.h"
#include "shell/remembered.h"
#include "shell/settings_dialog.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "sound/kit_config.h"
#include "support/files.h"

namespace {

using shell_test::ShellFixture;
namespace hl = headless;

const char kArchive[] = TEST_FIXTURE_DIR "/empty_script.krv";

using testing_support::readFile;

// What a new process starts with.
void freshLaunch() {
    // The test's process lives on, so the globals that a new process would start with are put back
    // by hand. archivePath is a character array; a zero first byte makes it empty.
    base::settings = base::Settings{};
    base::archivePath[0] = '\0';
    sound::kitConfig = sound::KitConfig{};
}

// The sound setup as a user confirms it.
int chooseSound(sound::KitConfig& config) {
    config.outputDevice = "USB Audio, Analog";
    config.sampleRate = 22050;
    config.stereoSeparation = 40;
    return 1;
}

// Shares its name with shell::Remembered, so the tests write the shell:: in full for the stored
// values. `errors` holds what stderr got during the latest capture().
struct Remembered : ShellFixture {
    std::filesystem::path file() const { return shell::rememberedPath(); }
    std::string errors;
    void capture(const std::function<void()>& what) {
        testing::internal::CaptureStderr();
        what();
        errors = testing::internal::GetCapturedStderr();
    }
};

TEST_F(Remembered, TheNextLaunchOpensWithTheChoicesOfTheLastRun) {
    // ASSERT, not EXPECT: with any other path the test would go on to write outside the fixture's
    // folder.
    ASSERT_EQ(file(), driveC / "config/korvanel/settings");
    // First launch: `korvanel empty_script.krv`, options chosen, the sound set up, a run.
    setArchivePath(kArchive);
    // The argument tells whether the command line named an archive: with true archivePath stays as
    // it is, with false it comes from the file.
    capture([] { shell::restoreRemembered(true); });
    EXPECT_NE(errors.find("no remembered settings in " + file().string()), std::string::npos) << errors;
    shell::startUp();
    sound::setConfigEditor(chooseSound);
    // The clicks are queued here and played inside dialogLoop. Resize also selects full-screen,
    // which is why the file says fullscreen = 1 without a click on that button. OK ends the first
    // dialog and starts the run; Cancel ends the dialog that the loop opens after it.
    hl::click(shell::kIdResizeToFullscreen);
    hl::click(shell::kIdSaveDebugFile);
    hl::click(shell::kIdSoundConfig);
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    shell::dialogLoop();
    sound::setConfigEditor(nullptr);
    std::string text = readFile(file());
    for (const char* line :
         {"fullscreen = 1\n", "resize-to-fullscreen = 1\n", "double-size = 0\n", "save-debug-file = 1\n",
          "sound-sample-rate = 22050\n", "sound-output-device = USB Audio, Analog\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_NE(text.find(std::string("archive = ") + kArchive + "\n"), std::string::npos) << text;

    // Second launch: `korvanel` alone.
    freshLaunch();
    hl::reset();
    capture([] { shell::restoreRemembered(false); });
    EXPECT_EQ(errors, "");
    // Each starts as the opposite of what is expected, so a step that never ran would fail the
    // checks.
    bool fullscreen = false, resize = false, debug = false, doubled = true;
    std::string caption;
    hl::inspect([&](win::HWND d) {
        fullscreen = win::IsDlgButtonChecked(d, shell::kIdFullscreen) == win::BST_CHECKED;
        resize = win::IsDlgButtonChecked(d, shell::kIdResizeToFullscreen) == win::BST_CHECKED;
        debug = win::IsDlgButtonChecked(d, shell::kIdSaveDebugFile) == win::BST_CHECKED;
        doubled = win::IsDlgButtonChecked(d, shell::kIdDoubleSize) == win::BST_CHECKED;
        caption = d->caption;
    });
    hl::click(shell::kIdCancel);
    shell::runSettingsDialog(nullptr);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(resize);
    EXPECT_TRUE(debug);
    EXPECT_FALSE(doubled);
    EXPECT_EQ(caption, "Korvanel - empty_script.krv");
    EXPECT_STREQ(base::archivePath, kArchive);
    EXPECT_EQ(sound::kitConfig.sampleRate, 22050);
    EXPECT_EQ(sound::kitConfig.outputDevice, "USB Audio, Analog");
    EXPECT_EQ(sound::kitConfig.stereoSeparation, 40);
}

TEST_F(Remembered, CommandLineFlagsAndArchiveAreForThatLaunchOnly) {
    shell::Remembered stored;
    stored.settings.fullscreen = 1;
    stored.archive = "/demos/remembered.krv";
    shell::writeRemembered(file(), stored);

    // Flag and archive are in place before the restore. The file then adds fullscreen = 1, but its
    // double-size = 0 doesn't clear the flag, and its archive gives way to the given one.
    base::settings.doubleSize = 1;  // `korvanel --double-size other.krv`
    setArchivePath("/demos/other.krv");
    shell::restoreRemembered(true);
    EXPECT_EQ(base::settings.fullscreen, 1);
    EXPECT_EQ(base::settings.doubleSize, 1);
    EXPECT_STREQ(base::archivePath, "/demos/other.krv");

    // The sound setup's OK stores its own choices, not this launch's flag or archive.
    sound::setConfigEditor(chooseSound);
    hl::click(shell::kIdSoundConfig);
    // Cancel ends the dialog without storing the options. The sound setup was already written at
    // its own OK, so the new rate is in the file all the same.
    hl::click(shell::kIdCancel);
    shell::runSettingsDialog(nullptr);
    sound::setConfigEditor(nullptr);
    shell::Remembered now;
    capture([&] { now = shell::readRemembered(file()); });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(now.settings.fullscreen, 1);
    EXPECT_EQ(now.settings.doubleSize, 0);
    EXPECT_EQ(now.archive, "/demos/remembered.krv");
    EXPECT_EQ(now.kit.sampleRate, 22050);
}

TEST_F(Remembered, TheSoundBufferOptionIsForThatLaunchOnly) {
    shell::Remembered stored;
    stored.kit.bufferFrames = 512;
    shell::writeRemembered(file(), stored);
    setArchivePath(kArchive);
    shell::restoreRemembered(true);
    // The launch now plays with 128 while the file holds 512; the run that follows writes the file
    // again and must keep the 512.
    sound::kitConfig.bufferFrames = 128;  // `korvanel --sound-buffer 128`
    shell::startUp();
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    shell::dialogLoop();
    EXPECT_EQ(shell::readRemembered(file()).kit.bufferFrames, 512);
    // Without a new write the 512 above would hold for free. The archive line, absent from what
    // was stored at the start, shows that the run did write.
    EXPECT_NE(readFile(file()).find(std::string("archive = ") + kArchive + "\n"), std::string::npos)
        << "the run was not remembered";
}

// Loaded as `korvanel build/demo/sample.krv` from one folder, played the next day from
// another: the remembered archive must still be found.
TEST_F(Remembered, TheArchiveIsRememberedByItsAbsolutePath) {
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path archive = std::filesystem::path(kArchive);
    // Two levels up from the archive, so that the relative path has a folder in it. The working
    // directory belongs to the whole process, so it is put back before the check.
    std::filesystem::current_path(archive.parent_path().parent_path());
    // The "." in the middle has to be gone from the remembered path: it is normalised as well as
    // made absolute.
    const std::string relative = (archive.parent_path().filename() / "." / archive.filename()).string();
    shell::restoreRemembered(true);
    setArchivePath(relative);
    shell::startUp();
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    shell::dialogLoop();
    std::filesystem::current_path(here);
    EXPECT_EQ(shell::readRemembered(file()).archive, archive.lexically_normal().string());

    // One whose absolute path would not fit archivePath is kept as it was given.
    const std::string deep = (driveC / std::string(200, 'd')).string();
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    // The folder name of 200 and this name of 60 + 4 make 265 characters with the slash, before
    // driveC is added, and that is over the 255 that fit. The name alone has 64.
    const std::string name = std::string(60, 'n') + ".krv";
    std::filesystem::copy_file(kArchive, name);
    setArchivePath(name);
    hl::reset();
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    shell::dialogLoop();
    std::filesystem::current_path(here);
    EXPECT_EQ(shell::readRemembered(file()).archive, name);
}

// No control shows it: the file's window-scale line is kept through every run, and it gives
// the scale unless --window-scale gave one.
TEST_F(Remembered, TheWindowScaleOfTheFileHoldsUnlessTheCommandLineGivesOne) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << "window-scale = 3\n";
    // 0 means that no --window-scale was given, so the file's 3 applies; a given 2 stands.
    for (int given : {0, 2}) {
        SCOPED_TRACE(given);
        platform::options.windowScale = given;
        shell::restoreRemembered(true);
        EXPECT_EQ(platform::options.windowScale, given ? given : 3);
    }
    setArchivePath(kArchive);
    // The run goes with the 2 of the last round and writes the file, which must still say 3. The
    // option is a global, so it goes back to 0 afterwards.
    shell::startUp();
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    shell::dialogLoop();
    platform::options.windowScale = 0;
    EXPECT_EQ(shell::readRemembered(file()).windowScale, 3);
}

TEST_F(Remembered, NothingIsWrittenBeforeRememberingStarts) {
    setArchivePath(kArchive);
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    // No restoreRemembered comes first here, and that call is what starts the remembering: the
    // tests that look for a written run make it before they enter the dialog loop.
    shell::startUp();
    shell::dialogLoop();
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(Remembered, EveryValueComesBackAsItWasWritten) {
    shell::Remembered stored;
    stored.settings = {1, 0, 1, 0, 1, 0};
    // Holds a second " = " and two blanks in a row: the line has to be split at its first '=' and
    // the blanks inside the value kept.
    stored.archive = "/demos/a = b/ two  blanks.krv";
    stored.kit = {"Device = 2", 48000, 512, 8, 200};
    shell::writeRemembered(file(), stored);
    shell::Remembered back;
    capture([&] { back = shell::readRemembered(file()); });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(back.settings.fullscreen + back.settings.runOnlyWhenActive + back.settings.alwaysOnTop, 3);
    EXPECT_EQ(back.settings.resizeToFullscreen + back.settings.doubleSize + back.settings.saveDebugFile, 0);
    EXPECT_EQ(back.archive, stored.archive);
    EXPECT_EQ(back.kit.outputDevice, "Device = 2");
    EXPECT_EQ(back.kit.sampleRate, 48000);
    EXPECT_EQ(back.kit.bufferFrames, 512);
    EXPECT_EQ(back.kit.interpolationFilter, 8);
    EXPECT_EQ(back.kit.stereoSeparation, 200);
}

TEST_F(Remembered, AFileEditedByHandIsRead) {
    std::filesystem::create_directories(file().parent_path());
    // A comment, an empty line, leading and trailing blanks, no blanks around '=' and a CRLF line
    // end are all accepted; the blank inside the path stays.
    std::ofstream(file())
        << "# mine\n\n  double-size=1\r\narchive =   /x/y z.krv\nsound-buffer-frames = 128  \n";
    shell::Remembered back;
    capture([&] { back = shell::readRemembered(file()); });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(back.settings.doubleSize, 1);
    EXPECT_EQ(back.archive, "/x/y z.krv");
    EXPECT_EQ(back.kit.bufferFrames, 128);
}

TEST_F(Remembered, AMissingOrDamagedFileGivesTheDefaultsAndALine) {
    struct Case {
        const char* name;
        const char* content;  // null: no file; "" with folder: a folder in its place
        bool folder;
        const char* says;
    } cases[] = {
        {"missing", nullptr, false, "no remembered settings in"},
        {"a flag out of range", "double-size = 1\nfullscreen = 2\n", false, ":2: 'fullscreen' takes 0 or 1"},
        {"an unknown setting", "colour = blue\n", false, ":1: unknown setting 'colour'"},
        {"a line without '='", "double-size = 1\njust words\n", false, ":2: no '=' in the line"},
        {"a number that is none", "sound-sample-rate = fast\n", false,
         "'sound-sample-rate' takes a whole number"},
        {"a number too large", "sound-sample-rate = 99999999999\n", false, "takes a whole number"},
        {"a window scale out of range", "window-scale = 9\n", false,
         "'window-scale' takes a whole number from 0 to 8"},
        {"an archive path too long", nullptr, false, "the archive's path is too long"},
        {"a folder in its place", "", true, "can't read"},
        {"a FIFO in its place", nullptr, false, "(it is a named pipe (FIFO), not a file)"},
        {"a line of 8 KiB", nullptr, false, ":2: the line is longer than 4096 bytes"},
        {"a file of a MiB", nullptr, false, "is larger than 64 KiB"},
        {"a key of control bytes", "\x1b]0;owned\x07 = 1\n", false, "unknown setting '\\x1b]0;owned\\x07'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove_all(file(), ec);
        std::filesystem::create_directories(file().parent_path());
        if (c.folder) std::filesystem::create_directory(file());
        if (c.content) std::ofstream(file()) << c.content;
        const std::string name = c.name;
        // The bulky contents aren't in the table; the name of the case picks them, so renaming a
        // row can change what its file holds. The path here has 301 characters, over the 255 that
        // fit.
        if (name.find("too long") != std::string::npos)
            std::ofstream(file()) << "archive = /" << std::string(300, 'a') << "\n";
        // Opening a FIFO for reading waits for a writer, and none comes, so a plain open in the
        // reader would hang the test here.
        if (name.find("FIFO") != std::string::npos) mkfifo(file().c_str(), 0600);  // must not block
        // 8 << 10 is 8192 bytes, twice the 4096 that a line may have; the MiB below is 1048576
        // bytes against a limit of 65536.
        if (name.find("8 KiB") != std::string::npos)
            std::ofstream(file()) << "double-size = 1\narchive = /" << std::string(8 << 10, 'a') << "\n";
        if (name.find("MiB") != std::string::npos)
            std::ofstream(file()) << "double-size = 1\n" << std::string(1 << 20, '#') << "\n";
        shell::Remembered back;
        back.settings.doubleSize = 1;
        capture([&] { back = shell::readRemembered(file()); });
        // Several cases start with a valid double-size = 1, and still 0 comes back: one bad line
        // drops the whole file, not just itself.
        EXPECT_EQ(back.settings.doubleSize, 0);
        EXPECT_EQ(back.archive, "");
        EXPECT_EQ(back.kit.sampleRate, sound::KitConfig{}.sampleRate);
        EXPECT_EQ(errors.rfind("korvanel: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(file().string()), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_NE(errors.find("the settings dialog starts from the defaults\n"), std::string::npos) << errors;
    }
}

}  // namespace
