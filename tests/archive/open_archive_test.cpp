// openArchive: title and arena size, directory and script wherever they lie, the error
// box, and headers that break the format's limits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "archive/archive.h"
#include "archive_fixture.h"
#include "platform/options.h"

namespace {

using archive_test::ArchiveFixture;
using archive_test::bytesOf;
using Bytes = std::vector<uint8_t>;

class OpenArchive : public ArchiveFixture {};

struct TitleCase {
    const char* title;
    int32_t arena;
};

// Only the exact title, with its leading space and capitals and nothing after it, selects the
// small arena. That title returns after several others to show that the limit is set anew on each
// open, in both directions.
TEST_F(OpenArchive, ArenaSizeFollowsTheTitleOnEveryOpen) {
    const TitleCase cases[] = {
        {" Amber Sleet", base::kArenaLimitSmall},   {"Amber Sleet", base::kArenaLimitDefault},
        {" amber sleet", base::kArenaLimitDefault}, {" Amber Sleet ", base::kArenaLimitDefault},
        {" Amber Sleet", base::kArenaLimitSmall},   {"", base::kArenaLimitDefault},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The quotes keep leading and trailing spaces and allow the empty title.
        pack("title \"" + std::string(c.title) + "\"\npop\n");
        ASSERT_TRUE(open());
        EXPECT_STREQ(archive::windowTitle, c.title);
        EXPECT_EQ(base::arenaLimit, c.arena);
        // Close before the next round packs and opens another archive.
        archive::closeArchive();
    }
}

TEST_F(OpenArchive, EntriesAndDirectoryAreFoundWhereverTheyLie) {
    // The directory is placed ahead of the data and entry 2 is written before entry 1, so a reader
    // that assumed the usual order would go wrong.
    pack("directory-first\ntitle Demo\nentry 2 raw b\nentry 1 raw a\nexe 1\npop\nmusic 2\n",
         {{"a", bytesOf("first")}, {"b", bytesOf("second")}});
    ASSERT_TRUE(open());
    EXPECT_EQ(archive::entryCount, 3);
    EXPECT_GT(archive::directory[1].offset, archive::directory[2].offset);
    // exe 1 and music 2 take two bytes each and pop takes one.
    EXPECT_EQ(archive::scriptLength, 5);
    EXPECT_EQ(Bytes(archive::script, archive::script + 5), (Bytes{1, 1, 2, 3, 2}));
    EXPECT_STREQ(archive::windowTitle, "Demo");
}

TEST_F(OpenArchive, EmptyScript) {
    pack("entry 1 raw a\n", {{"a", bytesOf("x")}});
    ASSERT_TRUE(open());
    EXPECT_EQ(archive::scriptLength, 0);
    // Entry 0, the script, is counted even when it has no bytes.
    EXPECT_EQ(archive::entryCount, 2);
}

TEST_F(OpenArchive, MissingFileReportsTheErrorAndLogsIt) {
    // In headless mode the error text goes to stderr, where the test can capture it.
    platform::options.headless = true;
    path = log.dir / "no-such.krv";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(open());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("korvanel: Can't open KRV file!"), std::string::npos) << err;
    // The log gets the plain message, without the program name that stderr puts in front.
    EXPECT_EQ(log.text(), "Can't open KRV file!\n");
    EXPECT_EQ(archive::archiveStream, nullptr);
}

TEST_F(OpenArchive, AnArchiveThatCantBeOpenedSaysWhichAndWhy) {
    platform::options.headless = true;
    const std::filesystem::path dir = log.dir;
    std::filesystem::create_directories(dir / "folder.krv");
    // A plain file that does two jobs: opened directly it tests the missing permission, and used
    // as a folder in a longer path it tests a path part that isn't one.
    archive_test::writeFile(dir / "locked.krv", Bytes(48, 0));
    std::filesystem::permissions(dir / "locked.krv", std::filesystem::perms::none);
    // Root can read a file whatever its permission bits say, so the locked case can't fail as
    // expected there. Its reason is then left empty, and the loop skips it.
    const bool rootReadsAnyway = geteuid() == 0;
    struct Case {
        std::string path;
        std::string why;  // the line under the path
    } cases[] = {
        {(dir / "none.krv").string(), "There is no such file."},
        {(dir / "folder.krv").string(), "It is a folder, not an archive file."},
        {(dir / "folder.krv/inside.krv").string(), "There is no such file."},
        {(dir / "locked.krv/inside.krv").string(), "A part of the path is not a folder."},
        {(dir / "locked.krv").string(), rootReadsAnyway ? "" : "You have no permission to read it."},
    };
    for (const Case& c : cases) {
        if (c.why.empty()) continue;
        SCOPED_TRACE(c.path);
        path = c.path;
        // Messages from the previous case would otherwise make the exact log comparison below
        // fail.
        clearLog();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(open());
        std::string err = testing::internal::GetCapturedStderr();
        // stderr carries three lines, each with the program name: the message, the path and the
        // reason. The log keeps just the first.
        EXPECT_EQ(err, "korvanel: Can't open KRV file!\nkorvanel: " + c.path + "\nkorvanel: " + c.why + "\n");
        EXPECT_EQ(log.text(), "Can't open KRV file!\n");
    }
}

struct BadHeader {
    const char* name;
    std::string manifest;
    // Whether open() succeeds. Just a count below one is refused in this table; the other faults
    // are cut to what can be used and reported.
    bool opens;
    int32_t entryCount;
    int32_t scriptLength;
    const char* logLine;
};

TEST_F(OpenArchive, HeadersPastTheLimitsAreCutToFitOrRefused) {
    std::string longScript;
    // Each pop is one byte, so this script is 1100 bytes long, 76 over the limit.
    for (int i = 0; i < 1100; ++i) longScript += "pop\n";
    // The script that claims 900 bytes is one pop, yet 17 are read: the reader goes on to the end
    // of the file and takes in the 16 directory bytes behind the script. A negative size or an
    // offset outside the file leaves an empty script but still opens.
    const BadHeader cases[] = {
        {"no entries", "entry-count 0\npop\n", false, 0, 0, "needs at least the script"},
        {"negative entry count", "entry-count -3\npop\n", false, 0, 0, "needs at least the script"},
        {"more than 256 entries", "entry-count 300\nentry 255 raw a\nbytes 1 2\n" + longScript, true, 256,
         1024, "only the first 256 are used"},
        {"directory cut short", "entry-count 9\nentry 1 raw a\npop\n", true, 2, 1, "Directory is cut short"},
        {"script over 1024 bytes", longScript, true, 1, 1024, "only the first 1024 are used"},
        {"negative script size", "entry 0 script stored-size -1\npop\n", true, 1, 0, "is negative"},
        {"script past the file", "entry 0 script stored-size 900\npop\n", true, 1, 17,
         "Script is cut short: 17 of 900"},
        {"script offset outside the file", "entry 0 script offset -7\npop\n", true, 1, 0, "outside the file"},
    };
    for (const BadHeader& c : cases) {
        SCOPED_TRACE(c.name);
        pack(c.manifest, {{"a", bytesOf("data")}});
        clearLog();
        // Each capture has to be ended by GetCapturedStderr before the next round starts another;
        // gtest allows one at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(open(), c.opens);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.text().find(c.logLine), std::string::npos) << log.text();
        EXPECT_NE(err.find(c.logLine), std::string::npos) << err;
        // For a refused archive the expected counts are 0, so values from the case before must not
        // survive.
        EXPECT_EQ(archive::entryCount, c.entryCount);
        EXPECT_EQ(archive::scriptLength, c.scriptLength);
        // Also runs after a refused open, so closeArchive must cope with that state.
        archive::closeArchive();
    }
}

TEST_F(OpenArchive, ScriptCutShortKeepsWhatWasRead) {
    pack("entry 0 script stored-size 900\npop\npop\n");
    ASSERT_TRUE(open());
    // The script is followed by the directory: what lies in the file up to its end is read.
    EXPECT_GE(archive::scriptLength, 2);
    EXPECT_LT(archive::scriptLength, 900);
    // The first byte is still the pop that was packed: a wrong size doesn't move the start of the
    // script.
    EXPECT_EQ(archive::script[0], 2);
}

TEST_F(OpenArchive, TitleWithoutItsEndIsCutTo31Characters) {
    std::string bytes = "title-bytes";
    // Fills the 32 title bytes completely, leaving no terminating zero. The reader has to give up
    // the last character to make room for one.
    for (int i = 0; i < 32; ++i) bytes += " 0x41";
    pack(bytes + "\npop\n");
    ASSERT_TRUE(open());
    EXPECT_EQ(std::string(archive::windowTitle), std::string(31, 'A'));
    EXPECT_EQ(base::arenaLimit, base::kArenaLimitDefault);
}

TEST_F(OpenArchive, FilesTooShortForAHeaderOrDirectoryAreRefused) {
    platform::options.headless = true;
    // Eight bytes short of the 48-byte header.
    const Bytes shortHeader(40, 0);
    Bytes farDirectory(48, 0);
    farDirectory[40] = 0x00, farDirectory[41] = 0x10;  // directory at 4096, past the end
    // The second file has a whole header, so it passes the size check and fails only when the
    // directory is looked up.
    const std::pair<Bytes, const char*> files[] = {
        {shortHeader, "It is not a .KRV archive: its header is cut short: 40 of 48 bytes.\n"},
        {farDirectory,
         "It is not a .KRV archive: its directory at offset 4096 lies past the end of the file.\n"},
    };
    for (const auto& [file, why] : files) {
        archive_test::writeFile(path, file);
        clearLog();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(open());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(
            err.find("korvanel: Can't open KRV file!\nkorvanel: " + path.string() + "\nkorvanel: " + why),
            std::string::npos)
            << err;
        EXPECT_NE(log.text().find("Can't open KRV file!\n"), std::string::npos);
        // Both files exist and can be read, so this also checks that no stream is left behind when
        // the contents are refused.
        EXPECT_EQ(archive::archiveStream, nullptr);
    }
}

}  // namespace
