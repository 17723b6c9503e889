// krvtool's manifest and script listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_fixture.h"
#include "manifest.h"
#include "script_listing.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Manifest, ScriptOperationsBecomeTheirBytes) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(parseManifest(
        "# a demo\nexe 3\npop\nmusic 2  # tune\npicture 4\nwait 2 16\nbytes 0x06 0x85 -1\n", "/x", m, error))
        << error;
    // exe, pop, music, picture and wait become 1 to 5, each followed by its operands. The word
    // bytes adds no code of its own: 0x06 0x85 -1 goes in as 6, 0x85, 0xFF, with -1 as its 8-bit
    // pattern.
    EXPECT_EQ(m.script, (Bytes{1, 3, 2, 3, 2, 4, 4, 5, 2, 16, 6, 0x85, 0xFF}));
}

TEST(Manifest, EntriesKeepTheirOrderKindAndOverrides) {
    Manifest m;
    std::string error;
    ASSERT_TRUE(
        parseManifest("title \" Amber \\\"Sleet\\\"\"\nentry 2 picture \"my pic.pic\"\n"
                      "entry 1 image /abs/part.img stored-size 12 unpacked-size -3 offset 0x10\n",
                      "base/dir", m, error))
        << error;
    // The quotes keep the leading blank, and each escaped quote loses its backslash, which makes
    // 14 characters with a zero byte after them.
    EXPECT_EQ(std::string(m.titleBytes.begin(), m.titleBytes.begin() + 14), " Amber \"Sleet\"");
    EXPECT_EQ(m.titleBytes[14], 0);
    ASSERT_EQ(m.entries.size(), 2u);
    // Entries stay in the order they were written, so entry 2 comes first; index is the number
    // given, not the position.
    EXPECT_EQ(m.entries[0].index, 2);
    // A relative path is joined to the directory passed to parseManifest; the absolute one below
    // stays as it is.
    EXPECT_EQ(m.entries[0].path, "base/dir/my pic.pic");
    EXPECT_EQ(m.entries[1].path, "/abs/part.img");
    // Overrides are kept as written, even a negative size, and hexadecimal is read too: 0x10 is
    // 16.
    EXPECT_EQ(*m.entries[1].storedSize, 12);
    EXPECT_EQ(*m.entries[1].unpackedSize, -3);
    EXPECT_EQ(*m.entries[1].offset, 16);
    // An override that was not given stays empty, which tells it from a given 0.
    EXPECT_FALSE(m.entries[0].storedSize.has_value());
}

// The error is the whole message, beginning with the line number, counted from 1.
struct BadManifest {
    const char* text;
    const char* error;
};

TEST(Manifest, MistakesNameTheirLine) {
    // The title has 32 characters and the last entry number is 256, each one past its limit.
    // Operands may run from -128 to 255, so a byte can be written signed or unsigned.
    const BadManifest cases[] = {
        {"pop\njump 3\n", "2: unknown word 'jump'"},
        {"exe\n", "1: exe takes 1 operand(s)"},
        {"wait 2 300\n", "1: '300' is not a number from -128 to 255"},
        {"entry 1 raw a\nentry 1 raw b\n", "2: entry 1 was given on line 1"},
        {"entry 1 song a.xm\n", "1: unknown entry kind 'song'"},
        {"entry 0 raw a\n", "1: entry 0 is the script: write 'entry 0 script [OPTIONS]'"},
        {"entry 1 raw a stored-size\n", "1: option 'stored-size' needs a value"},
        {"title \"12345678901234567890123456789012\"\n", "1: a title has at most 31 characters"},
        {"title \"open\n", "1: unterminated quote"},
        {"entry 256 raw a\n", "1: '256' is not a number from 0 to 255"},
    };
    for (const BadManifest& c : cases) {
        // A new Manifest for each case, so that entry 1 of one case can't count as a duplicate in
        // the next.
        Manifest m;
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, ".", m, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

struct Listing {
    Bytes script;
    std::vector<std::string> lines;
};

TEST(ScriptListing, ReadsOperationsAsTheInterpreterDoes) {
    // Operands are signed bytes: 0x85 is 133 - 256 = -123, which can't name an entry. The listing
    // stops at a byte that is no operation, showing the rest as not reached, and at an operation
    // whose operands run past the end.
    const Listing cases[] = {
        {{1, 3, 2, 3, 2, 4, 4, 5, 2, 16},
         {"    0  01 03     exe 3", "    2  02        pop", "    3  03 02     music 2",
          "    5  04 04     picture 4", "    7  05 02 10  wait 2 16"}},
        {{1, 0x85, 5, 0xFF, 0x80},
         {"    0  01 85     exe -123  # no such entry: skipped", "    2  05 FF 80  wait -1 -128"}},
        {{3, 0, 4, 5, 4, 4},
         {"    0  03 00     music 0  # entry 0 is the script: skipped",
          "    2  04 05     picture 5  # no such entry: skipped", "    4  04 04     picture 4"}},
        {{2, 6, 1, 3},
         {"    0  02        pop",
          "    1  06        bytes 0x06  # no operation: the player stays here until the user quits",
          "    2            # not reached: 01 03"}},
        {{0}, {"    0  00        bytes 0x00  # no operation: the player stays here until the user quits"}},
        {{2, 5, 1},
         {"    0  02        pop", "    1  05 01     wait  # operands past the end: the script stops here"}},
        {{}, {}},
    };
    // The 5 counts the script as entry 0, so a script can use entries 1 to 4: picture 4 passes and
    // picture 5 is skipped. An empty script gives no lines.
    for (const Listing& c : cases)
        EXPECT_EQ(listScript(c.script.data(), int32_t(c.script.size()), 5), c.lines);
}

}  // namespace
