// What the settings dialog adds beside its template: the loaded archive in the caption,
// archives dropped on it, and tooltips that explain the two screen types.
#include <fstream>

#include "platform/win/resources.h"
#include "platform/win/windows.h"
#include "shell/settings_dialog.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellFixture;
namespace hl = headless;

struct LoadedArchive : ShellFixture {
    // One settings dialog with the given steps before Cancel; the caption at each inspect.
    std::vector<std::string> captions;
    std::string errors;
    // Only queues the look at the caption. Its place among the other queued steps decides which
    // state of the dialog it records.
    void captionNow() {
        hl::inspect([this](win::HWND d) { captions.push_back(d->caption); });
    }
    // Adds Cancel as the last step, so everything else a test wants done in the dialog must be
    // queued before this call.
    void runDialog() {
        hl::click(shell::kIdCancel);
        testing::internal::CaptureStderr();
        shell::runSettingsDialog(nullptr);
        errors = testing::internal::GetCapturedStderr();
    }
};

// A playable archive is needed where a plain caption is expected; a file made with touch would
// have "can't be played" added to its caption.
const char kGoodArchive[] = TEST_FIXTURE_DIR "/empty_script.krv";

TEST_F(LoadedArchive, TheCaptionNamesTheArchiveAndFollowsLoadAndDrop) {
    std::string chosen = (driveC / "chosen.krv").string();
    std::string dropped = (driveC / "Dropped.KRV").string();
    std::filesystem::copy_file(kGoodArchive, chosen);
    std::filesystem::copy_file(kGoodArchive, dropped);
    std::string first = (driveC / "first.krv").string();
    std::filesystem::copy_file(kGoodArchive, first);
    // Set before the dialog opens, so the first caption comes from opening, the second from Load
    // and the third from the drop. Each shows the file name without its folder.
    setArchivePath(first);
    captionNow();
    hl::answerFileDialog(chosen);
    hl::click(shell::kIdLoadFile);
    captionNow();
    hl::dropFiles({dropped});
    captionNow();
    runDialog();
    EXPECT_EQ(captions, (std::vector<std::string>{"Korvanel - first.krv", "Korvanel - chosen.krv",
                                                  "Korvanel - Dropped.KRV"}));
    EXPECT_EQ(std::string(base::archivePath), dropped);
}

// Found out when loaded, not only after "OK - Run Demo": the caption says why it can't be
// played, in the words of the error box a run would show.
TEST_F(LoadedArchive, TheCaptionSaysAtOnceWhenTheArchiveCantBePlayed) {
    std::string cutShort = touch("short.krv");
    std::string farDirectory = (driveC / "far.krv").string();
    {
        // A complete header of 48 bytes whose directory offset starts at byte 40, lowest byte
        // first: ad de 2c d0 reads as 0xd02cdead, which is 3492601517. Taken as a signed 32-bit
        // number it would be negative and could slip past a check against the file's size.
        std::string header(48, '\0');
        header[40] = char(0xad), header[41] = char(0xde), header[42] = char(0x2c), header[43] = char(0xd0);
        std::ofstream(farDirectory, std::ios::binary) << header;
    }
    std::string good = (driveC / "good.krv").string();
    std::filesystem::copy_file(kGoodArchive, good);
    struct Case {
        const char* name;
        std::string path;
        std::string caption;
    } cases[] = {
        {"a good archive", good, "Korvanel - good.krv"},
        {"a missing file", (driveC / "gone.krv").string(),
         "Korvanel - gone.krv - can't be played: there is no such file"},
        {"a folder", (driveC / "dir.krv").string(),
         "Korvanel - dir.krv - can't be played: it is a folder, not an archive file"},
        {"a header cut short", cutShort,
         "Korvanel - short.krv - can't be played: it is not a .KRV archive: its header is cut short: 1 of 48 "
         "bytes"},
        // The offset's top bit is set: a position far past the end, never a negative one.
        {"a directory past the end", farDirectory,
         "Korvanel - far.krv - can't be played: it is not a .KRV archive: its directory at offset 3492601517 "
         "lies past the end of the file"},
    };
    // The cases above hold only paths, so the folder can be made here, as long as it exists before
    // the loop opens a dialog on it.
    std::filesystem::create_directory(driveC / "dir.krv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hl::reset();
        // captions belongs to the fixture, so resetting the headless state does not empty it.
        captions.clear();
        // As the dialog opens on it, and as "Load .KRV file" loads it.
        setArchivePath(c.path);
        captionNow();
        // For the missing file and the folder this answer is refused and archivePath stays as it
        // was, so the second caption is still the one the dialog opened with.
        hl::answerFileDialog(c.path);
        hl::click(shell::kIdLoadFile);
        captionNow();
        runDialog();
        EXPECT_EQ(captions, (std::vector<std::string>{c.caption, c.caption}));
        // A check is not a run: no error box. (The file dialog itself refuses what is no file.)
        EXPECT_EQ(errors.find("Can't open KRV file"), std::string::npos) << errors;
    }
}

TEST_F(LoadedArchive, NoArchiveKeepsTheTemplatesCaption) {
    captionNow();
    runDialog();
    EXPECT_EQ(captions, std::vector<std::string>{"Korvanel"});
}

TEST_F(LoadedArchive, ADropIsTakenAsLoadKrvFileTakesAChoice) {
    // These files are no playable archives, and the drop is still taken without a message: it asks
    // only for an existing file with a path that fits. Whether it can be played is for the caption
    // to say.
    std::string first = touch("first.krv");
    std::string second = touch("second.krv");
    // 240 + 1 + 24 = 265 characters before the drive's path is added, so the limit of 255 is
    // passed although each name is short enough for the file to be created.
    std::string longDir = (driveC / std::string(240, 'd')).string();
    std::filesystem::create_directories(longDir);
    std::string tooLong = longDir + "/" + std::string(20, 'f') + ".krv";
    std::ofstream(tooLong) << "x";
    struct Case {
        const char* name;
        std::vector<std::string> dropped;
        std::string loaded;  // empty: archivePath unchanged
        // A part of the expected message; when empty, nothing at all may be written to stderr.
        std::string says;
    } cases[] = {
        {"a file", {first}, first, ""},
        {"several files: the first", {second, first}, second, ""},
        {"a folder is no file", {driveC.string()}, "", "is not a file, so it can't be loaded"},
        {"a missing file", {(driveC / "gone.krv").string()}, "", "is not a file"},
        {"a path too long for archivePath", {tooLong}, "", "longer than 255 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hl::reset();
        setArchivePath("unchanged");
        hl::dropFiles(c.dropped);
        runDialog();
        EXPECT_EQ(std::string(base::archivePath), c.loaded.empty() ? "unchanged" : c.loaded);
        if (c.says.empty()) {
            EXPECT_EQ(errors, "");
        } else {
            // A refused drop reports under the same heading as the "Load .KRV file" button.
            EXPECT_NE(errors.find("Load .KRV file: "), std::string::npos) << errors;
            EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        }
        EXPECT_EQ(hl::closedForLackOfSteps(), 0);
    }
}

TEST_F(LoadedArchive, OnlyADialogThatAcceptsFilesGetsThem) {
    bool called = false;
    // A DLGPROC is a plain function pointer, so the lambda cannot capture called and reaches it
    // through this static pointer instead.
    static bool* seen = &called;
    win::DLGPROC proc = [](win::HWND d, win::UINT m, win::WPARAM, win::LPARAM) -> win::LRESULT {
        if (m == win::WM_DROPFILES) *seen = true;
        // The queued Cancel arrives as a command and ends the dialog. This procedure never asks
        // for dropped files, so WM_DROPFILES must not reach it before that.
        if (m == win::WM_COMMAND) win::EndDialog(d, 0);
        return win::FALSE;
    };
    hl::dropFiles({touch("x.krv")});
    hl::click(shell::kIdCancel);
    win::DialogBoxParamA(nullptr, win::MAKEINTRESOURCEA(shell::kSettingsDialog), nullptr, proc, 0);
    EXPECT_FALSE(called);
}

TEST_F(LoadedArchive, TooltipsExplainTheScreenTypes) {
    std::string fullscreen, windowed, ok;
    // Tooltips are asked for by control while the dialog exists; a control without one, such as
    // OK, gives an empty string.
    hl::inspect([&](win::HWND d) {
        fullscreen = win::controlTooltip(d, shell::kIdFullscreen);
        windowed = win::controlTooltip(d, shell::kIdWindowed);
        ok = win::controlTooltip(d, shell::kIdOk);
    });
    runDialog();
    EXPECT_NE(fullscreen.find("whole screen"), std::string::npos) << fullscreen;
    EXPECT_NE(windowed.find("in a window"), std::string::npos) << windowed;
    EXPECT_EQ(ok, "");
}

TEST(DragQueryFile, CountsAndCopiesAsWindowsDoes) {
    // The two paths are 12 and 6 characters long, which gives the lengths expected below.
    win::DropFiles drop{{"/a/first.krv", "/b.krv"}};
    char buffer[8];
    // The index 0xFFFFFFFF asks for the number of files, and a null buffer asks for a path's
    // length without its terminating null.
    EXPECT_EQ(win::DragQueryFileA(&drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(win::DragQueryFileA(&drop, 0, nullptr, 0), 12u);
    // Eight bytes hold seven characters and the null, so the path is cut to "/a/firs" and the
    // result is the count copied, not the full length of 12.
    EXPECT_EQ(win::DragQueryFileA(&drop, 0, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "/a/firs");
    EXPECT_EQ(win::DragQueryFileA(&drop, 1, buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "/b.krv");
    // The valid indexes are 0 and 1; one past the last file gives 0.
    EXPECT_EQ(win::DragQueryFileA(&drop, 2, buffer, sizeof buffer), 0u);
}

}  // namespace
