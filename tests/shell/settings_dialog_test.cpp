// The settings and About dialogs, driven through the headless dialogs as a user would.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/win/resources.h"
#include "platform/win/windows.h"
#include "shell/settings_dialog.h"
#include "shell_fixture.h"
#include "sound/kit_config.h"

namespace {

using shell::DialogChoice;
using shell_test::ShellFixture;
namespace hl = headless;

const int kBoxes[] = {shell::kIdRunOnlyWhenActive, shell::kIdDoubleSize, shell::kIdSaveDebugFile,
                      shell::kIdAlwaysOnTop, shell::kIdResizeToFullscreen};

// The state of dialog 101's buttons: the radio pair and the five boxes.
struct Shown {
    bool fullscreen = false, windowed = false;
    std::map<int, bool> boxes;
};

// Asks the live dialog, so it is called from an inspect step, while the window exists.
Shown readDialog(win::HWND dialog) {
    Shown s;
    s.fullscreen = win::IsDlgButtonChecked(dialog, shell::kIdFullscreen) == win::BST_CHECKED;
    s.windowed = win::IsDlgButtonChecked(dialog, shell::kIdWindowed) == win::BST_CHECKED;
    for (int id : kBoxes) s.boxes[id] = win::IsDlgButtonChecked(dialog, id) == win::BST_CHECKED;
    return s;
}

// Runs one settings dialog and reads its state at the point of the inspect step.
Shown shownAfter(const std::vector<int>& clicks) {
    // The clicks, the inspect step and the final Cancel are queued first and played when
    // runSettingsDialog opens the dialog. Cancel leaves base::settings as the test set it. `s` is
    // filled by reference before the function returns.
    Shown s;
    for (int id : clicks) hl::click(id);
    hl::inspect([&](win::HWND d) { s = readDialog(d); });
    hl::click(shell::kIdCancel);
    shell::runSettingsDialog(nullptr);
    return s;
}

struct SettingsDialog : ShellFixture {};

TEST_F(SettingsDialog, FirstDialogShowsWindowedAndEveryBoxClear) {
    Shown s = shownAfter({});
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.windowed);
    for (int id : kBoxes) EXPECT_FALSE(s.boxes[id]) << id;
    EXPECT_EQ(hl::dialogsShown(), std::vector<int>{shell::kSettingsDialog});
}

TEST_F(SettingsDialog, OpensWithTheFlags) {
    base::settings = {1, 1, 1, 1, 1, 1};
    Shown s = shownAfter({});
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.windowed);
    for (int id : kBoxes) EXPECT_TRUE(s.boxes[id]) << id;

    // Cancel left the fullscreen flag at 1, so the change comes from DirectDraw alone: without it
    // the dialog opens windowed, while the resize box still shows its flag.
    base::ddrawAvailable = false;
    s = shownAfter({});
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.windowed);
    EXPECT_TRUE(s.boxes[shell::kIdResizeToFullscreen]);
}

// One row: the state before, the clicks in order, and the state they lead to. A box that isn't in
// boxesCheckedAfter has to be clear.
struct ClickCase {
    const char* name;
    bool ddraw;
    bool startFullscreen;
    std::vector<int> clicks;
    bool fullscreenAfter;
    std::vector<int> boxesCheckedAfter;
};

TEST_F(SettingsDialog, EveryClickAsTheTableSays) {
    using namespace shell;
    // Run only when active, double size and always on top select windowed; resize selects
    // full-screen. For double size and resize the table shows that clearing the box does it too:
    // the row clicks the box on, switches the radio back by hand and clicks the box again, so the
    // last click alone has to move the radio. Without DirectDraw the full-screen radio is refused,
    // but resize still gets there.
    const ClickCase cases[] = {
        {"run only when active selects windowed",
         true,
         true,
         {kIdRunOnlyWhenActive},
         false,
         {kIdRunOnlyWhenActive}},
        {"double size selects windowed", true, true, {kIdDoubleSize}, false, {kIdDoubleSize}},
        {"always on top selects windowed", true, true, {kIdAlwaysOnTop}, false, {kIdAlwaysOnTop}},
        {"clearing a box selects windowed too",
         true,
         true,
         {kIdDoubleSize, kIdFullscreen, kIdDoubleSize},
         false,
         {}},
        {"resize selects full-screen", true, false, {kIdResizeToFullscreen}, true, {kIdResizeToFullscreen}},
        {"clearing resize selects full-screen too",
         true,
         false,
         {kIdResizeToFullscreen, kIdWindowed, kIdResizeToFullscreen},
         true,
         {}},
        {"resize selects full-screen without DirectDraw",
         false,
         false,
         {kIdResizeToFullscreen},
         true,
         {kIdResizeToFullscreen}},
        {"full-screen radio with DirectDraw", true, false, {kIdFullscreen}, true, {}},
        {"full-screen radio without DirectDraw is undone", false, false, {kIdFullscreen}, false, {}},
        {"windowed radio", true, true, {kIdWindowed}, false, {}},
        {"save debug file leaves the screen type", true, true, {kIdSaveDebugFile}, true, {kIdSaveDebugFile}},
        {"save debug file twice is clear again",
         true,
         false,
         {kIdSaveDebugFile, kIdSaveDebugFile},
         false,
         {}},
        {"group box, unknown ids and the sound setup change nothing",
         true,
         true,
         {-1, 4242, kIdSoundConfig},
         true,
         {}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        hl::reset();
        // The dialog reads these when it opens, so they have to be set before shownAfter. Default
        // settings leave the boxes clear, so what is checked afterwards comes from the row's
        // clicks.
        base::ddrawAvailable = c.ddraw;
        base::settings = base::Settings{};
        base::settings.fullscreen = c.startFullscreen;
        Shown s = shownAfter(c.clicks);
        EXPECT_EQ(s.fullscreen, c.fullscreenAfter);
        EXPECT_EQ(s.windowed, !c.fullscreenAfter);
        for (int id : kBoxes) {
            bool expected = std::find(c.boxesCheckedAfter.begin(), c.boxesCheckedAfter.end(), id) !=
                            c.boxesCheckedAfter.end();
            EXPECT_EQ(s.boxes[id], expected) << "box " << id;
        }
    }
}

TEST_F(SettingsDialog, OkReadsEveryControlIntoItsFlag) {
    // Pointers to members tie each control to its flag, so one loop can check the flag of the
    // clicked box and that the others stayed 0. fullscreen isn't in the table because it has no
    // box; it is checked apart.
    const std::pair<int, int32_t base::Settings::*> boxes[] = {
        {shell::kIdRunOnlyWhenActive, &base::Settings::runOnlyWhenActive},
        {shell::kIdDoubleSize, &base::Settings::doubleSize},
        {shell::kIdAlwaysOnTop, &base::Settings::alwaysOnTop},
        {shell::kIdSaveDebugFile, &base::Settings::saveDebugFile},
        {shell::kIdResizeToFullscreen, &base::Settings::resizeToFullscreen},
    };
    for (const auto& [id, flag] : boxes) {
        SCOPED_TRACE(id);
        hl::reset();
        base::settings = base::Settings{};
        hl::click(id);
        hl::click(shell::kIdOk);
        EXPECT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Ok);
        base::Settings expected{};
        expected.*flag = 1;
        // Resize selects full-screen as a side effect, so its round is the one where OK also
        // stores fullscreen = 1.
        expected.fullscreen = id == shell::kIdResizeToFullscreen;
        EXPECT_EQ(base::settings.fullscreen, expected.fullscreen);
        EXPECT_EQ(base::settings.*flag, 1);
        for (const auto& [other, otherFlag] : boxes) {
            if (other == id) continue;
            EXPECT_EQ(base::settings.*otherFlag, 0) << other;
        }
    }
}

TEST_F(SettingsDialog, CancelEscAndCloseBoxKeepTheFlags) {
    const std::pair<const char*, void (*)()> ways[] = {
        {"Cancel", [] { hl::click(shell::kIdCancel); }},
        {"Esc", hl::pressEscape},
        {"close box", hl::closeBox},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        hl::reset();
        base::settings = {0, 1, 0, 1, 0, 1};
        // If a cancelled dialog stored its state, these clicks would turn run-only-when-active to
        // 1 and double size and save debug file to 0.
        hl::click(shell::kIdFullscreen);
        hl::click(shell::kIdRunOnlyWhenActive);
        hl::click(shell::kIdDoubleSize);
        hl::click(shell::kIdSaveDebugFile);
        cancel();
        EXPECT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Cancel);
        EXPECT_EQ(base::settings.fullscreen, 0);
        EXPECT_EQ(base::settings.resizeToFullscreen, 1);
        EXPECT_EQ(base::settings.runOnlyWhenActive, 0);
        EXPECT_EQ(base::settings.doubleSize, 1);
        EXPECT_EQ(base::settings.alwaysOnTop, 0);
        EXPECT_EQ(base::settings.saveDebugFile, 1);
        // 0 shows that the step under test ended the dialog, not the headless dialogs for want of
        // further steps.
        EXPECT_EQ(hl::closedForLackOfSteps(), 0);
    }
}

TEST_F(SettingsDialog, FlagsCarryOverToTheNextDialogAndDirectDrawIsCheckedAgain) {
    base::ddrawAvailable = false;
    // Resize sets its box and selects full-screen, always on top goes back to windowed, and the
    // second resize click clears the box but selects full-screen again. So OK stores fullscreen =
    // 1 with DirectDraw missing.
    hl::click(shell::kIdResizeToFullscreen);
    hl::click(shell::kIdAlwaysOnTop);
    hl::click(shell::kIdResizeToFullscreen);  // full-screen again; both boxes stay as clicked
    hl::click(shell::kIdOk);
    ASSERT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Ok);
    EXPECT_EQ(base::settings.fullscreen, 1);
    EXPECT_EQ(base::settings.resizeToFullscreen, 0);
    EXPECT_EQ(base::settings.alwaysOnTop, 1);

    Shown next = shownAfter({});
    EXPECT_TRUE(next.windowed);  // no DirectDraw: the flag alone doesn't select full-screen
    EXPECT_TRUE(next.boxes[shell::kIdAlwaysOnTop]);
    EXPECT_FALSE(next.boxes[shell::kIdResizeToFullscreen]);
    EXPECT_EQ(base::settings.fullscreen, 1);  // Cancel kept it
}

TEST_F(SettingsDialog, EnterIsTheDefaultButtonLoadFile) {
    // Enter opens the file dialog and the settings dialog stays open behind it, so it still takes
    // a Cancel to end.
    hl::pressEnter();
    hl::click(shell::kIdCancel);
    EXPECT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Cancel);
    EXPECT_EQ(hl::fileDialogsShown().size(), 1u);
}

TEST_F(SettingsDialog, CommandIdIsTheLowWordOnly) {
    win::LRESULT answer = -1;
    hl::inspect([&](win::HWND d) {
        // The 0x1234 in the high word, where Win32 puts the notification code, has to be masked
        // off before the id is compared. No Cancel is clicked here: this direct call ends the
        // dialog itself.
        answer = shell::settingsDialogProc(d, win::WM_COMMAND, 0x12340000u | shell::kIdCancel, 0);
    });
    EXPECT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Cancel);
    EXPECT_EQ(answer, win::TRUE);
    EXPECT_EQ(hl::closedForLackOfSteps(), 0);
}

TEST_F(SettingsDialog, WhatTheProcedureAnswers) {
    std::vector<win::LRESULT> answers;
    hl::inspect([&](win::HWND d) {
        // Taking effect and answering TRUE are not the same: the full-screen radio works but
        // answers FALSE, like the unknown id and the key message. Double size answers TRUE.
        answers.push_back(shell::settingsDialogProc(d, win::WM_COMMAND, shell::kIdFullscreen, 0));
        answers.push_back(shell::settingsDialogProc(d, win::WM_COMMAND, 4242, 0));
        answers.push_back(shell::settingsDialogProc(d, win::WM_KEYDOWN, 27, 0));
        answers.push_back(shell::settingsDialogProc(d, win::WM_COMMAND, shell::kIdDoubleSize, 0));
    });
    hl::click(shell::kIdCancel);
    shell::runSettingsDialog(nullptr);
    EXPECT_EQ(answers, (std::vector<win::LRESULT>{win::FALSE, win::FALSE, win::FALSE, win::TRUE}));
}

TEST_F(SettingsDialog, AboutComesAndGoesInside) {
    const std::pair<const char*, void (*)()> ways[] = {
        {"OK", [] { hl::click(1); }},
        {"Esc", hl::pressEscape},
    };
    for (const auto& [name, closeAbout] : ways) {
        SCOPED_TRACE(name);
        hl::reset();
        base::settings = base::Settings{};
        // If the second click reached the settings dialog behind About, it would clear the box
        // again; the inspect step and the stored 1 show that it didn't.
        hl::click(shell::kIdDoubleSize);
        hl::click(shell::kIdAbout);
        hl::click(shell::kIdDoubleSize);  // About has no such control: nothing happens there
        closeAbout();                     // ends About only
        hl::inspect([](win::HWND d) {
            EXPECT_EQ(win::IsDlgButtonChecked(d, shell::kIdDoubleSize), win::BST_CHECKED);
        });
        hl::click(shell::kIdOk);
        testing::internal::CaptureStderr();
        EXPECT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Ok);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(hl::dialogsShown(), (std::vector<int>{shell::kSettingsDialog, shell::kAboutDialog}));
        EXPECT_EQ(base::settings.doubleSize, 1);
        EXPECT_EQ(hl::closedForLackOfSteps(), 0);
    }
}

TEST_F(SettingsDialog, AboutProcedure) {
    // No window is passed, so the answers can't depend on one. FALSE leaves a message to the
    // default handling of dialogs, here for an unknown id and for WM_CLOSE.
    EXPECT_EQ(shell::aboutDialogProc(nullptr, win::WM_INITDIALOG, 0, 0), win::TRUE);
    EXPECT_EQ(shell::aboutDialogProc(nullptr, win::WM_COMMAND, 3, 0), win::FALSE);
    EXPECT_EQ(shell::aboutDialogProc(nullptr, win::WM_CLOSE, 0, 0), win::FALSE);
}

// At namespace scope because the editor below captures nothing and needs something to count in.
int configCalls = 0;

TEST_F(SettingsDialog, MidasAudioConfigOpensTheKitDialog) {
    sound::setConfigEditor([](sound::KitConfig&) { return ++configCalls, 1; });
    hl::click(shell::kIdSoundConfig);
    hl::click(shell::kIdSoundConfig);
    hl::click(shell::kIdCancel);
    shell::runSettingsDialog(nullptr);
    // The editor is global; taking it out keeps it from later tests.
    sound::setConfigEditor(nullptr);
    EXPECT_EQ(configCalls, 2);
}

TEST_F(SettingsDialog, RegistersTheWindowClassOnce) {
    hl::click(shell::kIdCancel);
    shell::runSettingsDialog(nullptr);
    win::WNDCLASSA wc{};
    wc.lpszClassName = "KORVANEL";
    // FALSE because the name is taken: the first dialog registered it. The second dialog has to
    // open all the same, with the class already there.
    EXPECT_EQ(win::RegisterClassA(&wc), win::FALSE);  // there already
    hl::click(shell::kIdCancel);
    EXPECT_EQ(shell::runSettingsDialog(nullptr), DialogChoice::Cancel);
}

TEST_F(SettingsDialog, AMissingTemplateCountsAsCancel) {
    // No template has the number 999, so nothing opens and the answer is -1, which Win32 gives for
    // a dialog that couldn't be created.
    EXPECT_EQ(
        win::DialogBoxParamA(nullptr, win::MAKEINTRESOURCEA(999), nullptr, shell::settingsDialogProc, 0), -1);
}

}  // namespace
