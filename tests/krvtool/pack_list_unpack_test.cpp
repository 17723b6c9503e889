// The krvtool commands as an author runs them: pack a manifest from another directory,
// list the archive, unpack its entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "archive_builder.h"
#include "archive_fixture.h"
#include "support/command.h"

namespace {

namespace fs = std::filesystem;
using archive_test::bytesOf;
using archive_test::writeFile;
using Bytes = std::vector<uint8_t>;

using Result = testing_support::CommandResult;

// Runs krvtool with stderr joined to stdout.
Result krvtool(const std::string& args) {
    return testing_support::runCommand(std::string(KORVANEL_BINARY_DIR) + "/tools/krvtool/krvtool " + args);
}

struct Krvtool : testing::Test {
    testing_support::DebugLogCapture scratch;  // only for its fresh directory
    // Members are initialised in the order they are declared, so scratch must stay above dir,
    // which copies its path.
    fs::path dir = scratch.dir;
    std::string q(const fs::path& p) { return testing_support::shellWord(p); }
};

TEST_F(Krvtool, PackListAndUnpackAnArchive) {
    fs::create_directories(dir / "demo" / "data");
    Bytes big;
    // The product is unsigned and may wrap: from i = 65536 on, the square passes 32 bits, which
    // for int would be undefined. The shift comes after the product and the cast keeps the low
    // byte, so i = 100 gives 10000 >> 7 = 78.
    for (int i = 0; i < 100000; ++i) big.push_back(uint8_t(uint32_t(i) * uint32_t(i) >> 7));
    writeFile(dir / "demo" / "data" / "big.bin", big);
    writeFile(dir / "demo" / "tune.mod", bytesOf("not really a module"));
    // The paths are relative to the manifest's directory, not to the one krvtool runs in; the
    // quotes keep the title's leading space.
    writeFile(dir / "demo" / "demo.manifest",
              bytesOf("title \" Amber Sleet\"\nentry 1 raw data/big.bin\nentry 2 module tune.mod\n"
                      "music 2\nexe 1\npop\nwait 1 -2\n"));
    Result pack = krvtool("pack " + q(dir / "demo" / "demo.manifest") + " -o " + q(dir / "out.krv"));
    ASSERT_EQ(pack.status, 0) << pack.out;

    Result list = krvtool("list " + q(dir / "out.krv"));
    ASSERT_EQ(list.status, 0) << list.out;
    // Three entries, as the script counts as entry 0 beside the manifest's two. A script line
    // shows the byte offset, the bytes and the command: music, exe and pop take 2 + 2 + 1 bytes,
    // so wait starts at 5, with -2 stored as FE.
    for (const char* line : {"title: \" Amber Sleet\"\n", "arena: 6291456 bytes\n", "entries: 3\n",
                             "    0  03 02     music 2\n", "    5  05 01 FE  wait 1 -2\n"})
        EXPECT_NE(list.out.find(line), std::string::npos) << line << "\n" << list.out;

    Result one = krvtool("unpack " + q(dir / "out.krv") + " 1 -o " + q(dir / "one"));
    ASSERT_EQ(one.status, 0) << one.out;
    Bytes back;
    ASSERT_TRUE(readWholeFile((dir / "one").string(), back));
    EXPECT_EQ(back, big);
    // Without -o the entry goes to stdout, unchanged.
    EXPECT_EQ(krvtool("unpack " + q(dir / "out.krv") + " 2").out, "not really a module");
    EXPECT_EQ(krvtool("unpack " + q(dir / "out.krv") + " 0").out,
              std::string("\x03\x02\x01\x01\x02\x05\x01\xFE", 8));
}

TEST_F(Krvtool, FailuresSayWhatWentWrong) {
    writeFile(dir / "m", bytesOf("entry 1 raw missing.bin\n"));
    Result pack = krvtool("pack " + q(dir / "m") + " -o " + q(dir / "a.krv"));
    EXPECT_EQ(pack.status, 1);
    // The message points at the manifest's line, here 1.
    EXPECT_NE(pack.out.find(":1: can't read"), std::string::npos) << pack.out;
    EXPECT_FALSE(fs::exists(dir / "a.krv"));

    // This manifest packs, so the next failure is unpack's own: the archive has a script but no
    // entry 5.
    writeFile(dir / "m", bytesOf("pop\n"));
    ASSERT_EQ(krvtool("pack " + q(dir / "m") + " -o " + q(dir / "a.krv")).status, 0);
    Result bad = krvtool("unpack " + q(dir / "a.krv") + " 5");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("Entry 5 is not in the directory"), std::string::npos) << bad.out;

    Result missing = krvtool("list " + q(dir / "none.krv"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("Can't open KRV file!"), std::string::npos) << missing.out;
    // Without -o the command line itself is wrong: status 2, not 1.
    EXPECT_EQ(krvtool("pack " + q(dir / "m")).status, 2);
}

TEST_F(Krvtool, QuietPackLeavesOutTheWarningsButWritesTheSameArchive) {
    writeFile(dir / "notes.txt", bytesOf("not a module\n"));
    struct Case {
        const char* manifest;
        const char* loudSays;
    } cases[] = {
        {"exe 9\npop\n", "krvtool: warning: "},
        // The player's own reader speaks of an entry that lies past the file's end.
        {"entry 1 raw notes.txt offset 99999\nmusic 1\n", "Entry 1 is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        writeFile(dir / "m", bytesOf(c.manifest));
        // A warning does not fail the pack: the status is 0 and the archive is written, which
        // gives the bytes to compare with.
        Result loud = krvtool("pack " + q(dir / "m") + " -o " + q(dir / "loud.krv"));
        ASSERT_EQ(loud.status, 0) << loud.out;
        EXPECT_NE(loud.out.find(c.loudSays), std::string::npos) << loud.out;
        Result quiet = krvtool("pack -q " + q(dir / "m") + " -o " + q(dir / "quiet.krv"));
        ASSERT_EQ(quiet.status, 0) << quiet.out;
        // stderr is joined in, so an empty string means silence on both streams.
        EXPECT_EQ(quiet.out, "");
        Bytes a, b;
        ASSERT_TRUE(readWholeFile((dir / "loud.krv").string(), a));
        ASSERT_TRUE(readWholeFile((dir / "quiet.krv").string(), b));
        EXPECT_EQ(a, b);
    }
    // Failures still show.
    Result failed = krvtool("pack -q " + q(dir / "missing") + " -o " + q(dir / "x.krv"));
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("can't read"), std::string::npos) << failed.out;
}

}  // namespace
