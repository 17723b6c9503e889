// "Load .KRV file": the open-file request, the answers it takes, and base::archivePath.
#include <fstream>

#include "platform/win/file_dialog.h"
#include "shell/settings_dialog.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellFixture;
namespace hl = headless;

struct LoadFile : ShellFixture {
    // One settings dialog: "Load .KRV file", then Cancel.
    void loadOnce() {
        // Queued answers are used up by this click; when none is left, the file dialog counts as
        // cancelled.
        hl::click(shell::kIdLoadFile);
        hl::click(shell::kIdCancel);
        testing::internal::CaptureStderr();
        shell::runSettingsDialog(nullptr);
        notices = testing::internal::GetCapturedStderr();
    }
    std::string notices;
};

TEST_F(LoadFile, AChosenFileReplacesArchivePathAndIsWhereTheNextDialogStarts) {
    setArchivePath("first.krv");
    std::string chosen = touch("Chosen.KRV");
    hl::answerFileDialog(chosen);
    loadOnce();
    EXPECT_STREQ(base::archivePath, chosen.c_str());

    loadOnce();  // cancelled: no answer left
    EXPECT_STREQ(base::archivePath, chosen.c_str());
    auto requests = hl::fileDialogsShown();
    ASSERT_EQ(requests.size(), 2u);
    // The starting path is archivePath just as it stood, here a bare relative name; the second
    // request starts from the full path chosen in the first.
    EXPECT_EQ(requests[0].start, "first.krv");
    EXPECT_EQ(requests[1].start, chosen);
    EXPECT_EQ(requests[0].title, "Load .KRV file");
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(requests[0].filters, (Filters{{"Korvanel demos (*.krv)", "*.krv"}, {"All files", "*"}}));
    EXPECT_EQ(requests[0].filterIndex, 0u);
}

TEST_F(LoadFile, WhatTheUserTypes) {
    struct Case {
        const char* name;
        // All answers of a case go to one file dialog: a refused answer leaves it open for the
        // next, and nullopt is Cancel.
        std::vector<std::optional<std::string>> answers;  // relative to drive C:
        std::string expected;                             // empty: base::archivePath unchanged
    };
    // The letter case of these names matters. "lower" becomes lower.KRV, which is found as
    // lower.krv, and the result carries the name on disk. "lowe" becomes lowe.KRV, which matches
    // nothing, and with no answer left the dialog is cancelled.
    touch("demo.KRV");
    touch("plain");
    touch("other.krv");
    touch("lower.krv");
    const Case cases[] = {
        {"a name without extension gets KRV", {"demo"}, "demo.KRV"},
        {"a name with an extension is kept", {"other.krv"}, "other.krv"},
        {"the added extension in any letter case", {"lower"}, "lower.krv"},
        {"a prefix of a name is not that name", {"lowe"}, ""},
        {"no KRV file: the name as typed", {"plain"}, "plain"},
        {"a missing file is refused, the next answer taken", {"missing.krv", "demo.KRV"}, "demo.KRV"},
        {"a missing file, then Cancel", {"missing.krv", std::nullopt}, ""},
        {"Cancel", {std::nullopt}, ""},
        {"a directory is no file", {"."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hl::reset();
        // A marker that no case produces, so an untouched archivePath can be told from a replaced
        // one.
        setArchivePath("unchanged");
        for (const auto& a : c.answers)
            hl::answerFileDialog(a ? std::optional<std::string>((driveC / *a).string()) : std::nullopt);
        loadOnce();
        std::string expected = c.expected.empty() ? "unchanged" : (driveC / c.expected).string();
        EXPECT_STREQ(base::archivePath, expected.c_str());
    }
}

TEST_F(LoadFile, APathTooLongForArchivePathIsRefusedWhole) {
    // The name comes to 200 + 1 + 64 = 265 characters even before the drive's own path, over the
    // limit of 255. It is split in two because file systems commonly limit a single name to 255
    // bytes. The file really exists, so only its length can be the reason for the refusal.
    std::string dir = (driveC / std::string(200, 'd')).string();
    std::filesystem::create_directories(dir);
    std::string path = dir + "/" + std::string(60, 'f') + ".krv";
    std::ofstream(path) << "x";
    setArchivePath("unchanged");
    hl::answerFileDialog(path);
    loadOnce();
    EXPECT_STREQ(base::archivePath, "unchanged");
    EXPECT_NE(notices.find("longer than 255"), std::string::npos) << notices;
}

TEST_F(LoadFile, NameAndExtensionOffsets) {
    std::string path = touch("x.krv");
    char buffer[256] = "";
    win::OPENFILENAMEA ofn{};
    ofn.lpstrFile = buffer;
    // The size includes the terminating null, so 255 characters fit at most.
    ofn.nMaxFile = sizeof buffer;
    ofn.Flags = win::OFN_FILEMUSTEXIST;
    hl::answerFileDialog(path);
    EXPECT_EQ(win::GetOpenFileNameA(&ofn), win::TRUE);
    EXPECT_STREQ(buffer, path.c_str());
    // Both offsets count from the start of the path: the first points at the name after the last
    // slash, the second at the extension after its dot. For "/c/x.krv" they would be 3 and 5.
    EXPECT_EQ(ofn.nFileOffset, path.rfind('/') + 1);
    EXPECT_EQ(ofn.nFileExtension, path.size() - 3);
    EXPECT_EQ(win::GetOpenFileNameA(&ofn), win::FALSE);  // no answer left: cancelled
}

TEST(FileFilter, MatchesInAnyLetterCase) {
    // The pattern has to cover the whole name: "*" may stand for nothing, so ".krv" matches, but
    // the dot is required and nothing may follow the extension.
    const std::pair<const char*, bool> names[] = {
        {"demo.KRV", true},   {"demo.krv", true}, {"Demo.Krv", true},      {".krv", true},
        {"demo.krvx", false}, {"demokrv", false}, {"demo.KRV.bak", false}, {"krv", false},
    };
    for (const auto& [name, matches] : names) EXPECT_EQ(win::filterMatches("*.KRV", name), matches) << name;
    // A semicolon separates alternatives, and one match is enough; an empty filter matches
    // nothing.
    EXPECT_TRUE(win::filterMatches("*.XM;*.KRV", "a.krv"));
    EXPECT_FALSE(win::filterMatches("", "a.krv"));
}

}  // namespace
