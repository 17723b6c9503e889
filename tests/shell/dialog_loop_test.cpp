// The dialog loop: runs between settings dialogs, the debug log around each run, Cancel.
#include <fstream>
#include <sstream>

#include "base/debug_log.h"
#include "base/settings.h"
#include "display/display.h"
#include "platform/win/messages.h"
#include "platform/win/windows.h"
#include "runtime/hooks.h"
#include "runtime/run.h"
#include "shell/settings_dialog.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "support/files.h"

namespace {

using shell_test::ShellFixture;
namespace hl = headless;

const char kArchive[] = TEST_FIXTURE_DIR "/empty_script.krv";
const std::string kOpenFailed = "Korvanel Error: Can't open KRV file!";

using testing_support::readFile;

// errors holds what startUp and the loop wrote to stderr in the latest runLoop, so a test that
// calls it several times must check errors before the next call.
struct DialogLoop : ShellFixture {
    std::string errors;

    // The steps for the dialogs have to be queued before this call, because dialogLoop returns
    // only after a dialog has been cancelled.
    int runLoop() {
        testing::internal::CaptureStderr();
        shell::startUp();
        int code = shell::dialogLoop();
        errors = testing::internal::GetCapturedStderr();
        return code;
    }
};

TEST_F(DialogLoop, CancelFirstRunsNothing) {
    // The setting is on, yet the test expects no log file: the log belongs to a run, and neither
    // startUp nor the dialog may create it.
    base::settings.saveDebugFile = 1;
    setArchivePath(kArchive);
    hl::click(shell::kIdCancel);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(hl::dialogsShown(), std::vector<int>{shell::kSettingsDialog});
    EXPECT_EQ(display::state.mainWindow, nullptr);
    EXPECT_FALSE(std::filesystem::exists(base::debugLogPath()));
    EXPECT_EQ(errors.find("Korvanel Error"), std::string::npos) << errors;
}

// The box keeps its line first and says beneath it which file and why.
TEST_F(DialogLoop, AnArchiveThatCannotBeOpenedShowsTheBoxAndTheDialogComesBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\nNo archive is chosen. Choose one with \"Load .KRV file\""},
        {"/nonexistent/demo.krv", "\n/nonexistent/demo.krv\nThere is no such file.\n"},
        {driveC.string(), "\n" + driveC.string() + "\nIt is a folder, not an archive file.\n"},
    };
    // Searching for the error line joined to the text beneath it also proves that nothing stands
    // between the two.
    for (const auto& [path, beneath] : cases) {
        SCOPED_TRACE(path);
        // Steps and shown dialogs must not carry over, or the exact list of two dialogs below
        // would fail from the second case on.
        hl::reset();
        setArchivePath(path);
        hl::click(shell::kIdOk);
        hl::click(shell::kIdCancel);
        EXPECT_EQ(runLoop(), 0);
        EXPECT_NE(errors.find(kOpenFailed + beneath), std::string::npos) << errors;
        EXPECT_EQ(hl::dialogsShown(), (std::vector<int>{shell::kSettingsDialog, shell::kSettingsDialog}));
        EXPECT_EQ(hl::closedForLackOfSteps(), 0);
    }
}

TEST_F(DialogLoop, AfterEachRunTheNextArchiveOfTheCommandLineIsLoaded) {
    const std::vector<std::string> archives = {kArchive, "/demos/second.krv", "/demos/third.krv"};
    setArchivePath(archives[0]);
    std::vector<std::string> loaded;
    // This only queues a step; archivePath is read when the open dialog reaches it. The first OK
    // plays archives[0], so the second dialog sees archives[1]. That file is missing, but the
    // third dialog still moves on to archives[2], and the fourth finds it unchanged.
    auto noteLoaded = [&] { hl::inspect([&](win::HWND) { loaded.push_back(base::archivePath); }); };
    noteLoaded();
    hl::click(shell::kIdOk);
    noteLoaded();
    hl::click(shell::kIdOk);
    noteLoaded();
    hl::click(shell::kIdOk);
    noteLoaded();
    hl::click(shell::kIdCancel);
    // Captured by hand because runLoop calls dialogLoop without a list of archives.
    testing::internal::CaptureStderr();
    shell::startUp();
    EXPECT_EQ(shell::dialogLoop(archives), 0);
    errors = testing::internal::GetCapturedStderr();
    // The last one stays loaded.
    EXPECT_EQ(loaded, (std::vector<std::string>{archives[0], archives[1], archives[2], archives[2]}));
    EXPECT_NE(errors.find("/demos/second.krv\nThere is no such file."), std::string::npos) << errors;
}

TEST_F(DialogLoop, TwoRunsInARowKeepOnlyTheSecondRunsLog) {
    setArchivePath(kArchive);
    std::string firstLog;
    // Starts as true so that the test fails if the inspect step below is never reached.
    bool windowLeft = true;
    // Clicked once for both runs: the setting carries over to the second dialog, where another
    // click would turn it off.
    hl::click(shell::kIdSaveDebugFile);
    hl::click(shell::kIdOk);
    // Runs in the second dialog, between the two runs. The first log has to be read here, since
    // the second run replaces it, and the new path makes that run fail to open its archive.
    hl::inspect([&](win::HWND) {
        firstLog = readFile(base::debugLogPath());
        windowLeft = win::isWindow(display::state.mainWindow);
        setArchivePath("/nonexistent/demo.krv");
    });
    hl::click(shell::kIdOk);
    hl::click(shell::kIdCancel);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_NE(firstLog.find("Starting exe playback...\n"), std::string::npos) << firstLog;
    EXPECT_FALSE(windowLeft);  // the run's window went with closeDisplay before the next dialog
    std::string secondLog = readFile(base::debugLogPath());
    EXPECT_NE(secondLog.find("Can't open KRV file!\n"), std::string::npos) << secondLog;
    // The second run fails before playback, so this line could only be left over from the first
    // run's log. Its absence shows that the file was started anew and not appended to.
    EXPECT_EQ(secondLog.find("Starting exe playback"), std::string::npos) << secondLog;
    EXPECT_EQ(base::settings.saveDebugFile, 1);
}

TEST_F(DialogLoop, ALogThatCannotBeOpenedClearsSaveDebugFile) {
    std::filesystem::create_directory(base::debugLogPath());  // fopen "w" of a directory fails
    setArchivePath(kArchive);
    bool boxChecked = true;
    hl::click(shell::kIdSaveDebugFile);
    hl::click(shell::kIdOk);
    // The first dialog ended with OK, so this looks at the box of the second one, after the run
    // that failed to open its log.
    hl::inspect([&](win::HWND d) {
        boxChecked = win::IsDlgButtonChecked(d, shell::kIdSaveDebugFile) == win::BST_CHECKED;
    });
    hl::click(shell::kIdCancel);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_FALSE(boxChecked);
    EXPECT_EQ(base::settings.saveDebugFile, 0);
    EXPECT_EQ(hl::dialogsShown().size(), 2u);
}

TEST_F(DialogLoop, StartUpKeepsFlagsFromTheCommandLine) {
    base::settings.doubleSize = 1;
    base::settings.alwaysOnTop = 1;
    bool doubleChecked = false, onTopChecked = false;
    // The boxes are read while the dialog is open; after runLoop there is no dialog left to ask.
    hl::inspect([&](win::HWND d) {
        doubleChecked = win::IsDlgButtonChecked(d, shell::kIdDoubleSize) == win::BST_CHECKED;
        onTopChecked = win::IsDlgButtonChecked(d, shell::kIdAlwaysOnTop) == win::BST_CHECKED;
    });
    hl::click(shell::kIdCancel);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(doubleChecked);
    EXPECT_TRUE(onTopChecked);
    EXPECT_TRUE(base::ddrawAvailable);  // headless, a full-screen display is always there
}

TEST_F(DialogLoop, StartUpGivesTheRuntimeThePump) {
    shell::startUp();
    // Cleared first, so that a true value at the end can only come from pumpMessages.
    runtime::aborted = false;
    base::appActive = true;  // else the pump waits for activation
    win::PostQuitMessage(0);
    runtime::pumpMessages();  // the shell's pump takes the quit message and aborts the run
    EXPECT_TRUE(runtime::aborted);
}

TEST_F(DialogLoop, RunOnceHasTheWindowClassAndMapsTheOutcome) {
    shell::startUp();
    setArchivePath(kArchive);
    // Called without the loop, so the result is that of a single run: 0 when the archive played, 1
    // when it could not be opened. The error box still appears, but no settings dialog does, as
    // showing one is the loop's part.
    EXPECT_EQ(shell::runOnce(), 0);
    setArchivePath("/nonexistent/demo.krv");
    testing::internal::CaptureStderr();
    EXPECT_EQ(shell::runOnce(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(kOpenFailed), std::string::npos);
    EXPECT_TRUE(hl::dialogsShown().empty());
}

}  // namespace
