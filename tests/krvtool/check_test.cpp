// krvtool check and pack on archives: what the player would skip is named per entry, with
// the reason, and the same checks run when an archive is packed.
#include <cstring>

#include "krvtool_files.h"
#include "runtime/image_layout.h"

namespace {

using namespace krvtool_test;

// Goes through a string because readFile returns one. The conversion to uint8_t keeps the bits of
// each byte, also from 0x80 up, where a plain char may be negative.
std::vector<uint8_t> readBytes(const fs::path& path) {
    const std::string text = readFile(path);
    return {text.begin(), text.end()};
}

// One fixup delta as the relocation stream stores it: 7-bit groups, most significant
// first, each byte with its nibbles swapped.
std::vector<uint8_t> delta(uint32_t value) {
    // Takes the low seven bits first and puts each new group in front, so the most significant one
    // ends up first: 300 gives 0x2C, then 0x02 before it.
    std::vector<uint8_t> groups;
    // The test comes after the body so that a delta of 0 still gives one byte.
    do {
        groups.insert(groups.begin(), uint8_t(value & 0x7F));
        value >>= 7;
    } while (value);
    // The top bit says that another group follows, so the last byte goes without it: 300 is now
    // 0x82 0x2C.
    for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
    // The swap has to come after the top bits are set, since it moves them too: 0x82 0x2C becomes
    // 0x28 0xC2. The cast drops what the left shift pushes above the byte.
    for (uint8_t& g : groups) g = uint8_t(g << 4 | g >> 4);
    return groups;
}

// The good image with one fixup whose 32-bit word runs past the image's memory.
std::vector<uint8_t> imageWithFixupOutside(const std::vector<uint8_t>& good) {
    runtime::ImageLayout layout{};
    // EXPECT, not ASSERT, because gtest's fatal checks work only in a function that returns void.
    // A null result means that the layout was read.
    EXPECT_EQ(runtime::readImageLayout(good.data(), uint32_t(good.size()), layout), nullptr);
    // Keeps the file up to the old relocation stream and drops the stream itself, so the new fixup
    // is the only one.
    std::vector<uint8_t> bad(good.begin(), good.begin() + layout.streamStart);
    // A word that starts two bytes before the end lies half outside. With 4096 bytes of memory the
    // fixup is at 4094 and its word reaches 4097, while 4095 is the last valid offset.
    const std::vector<uint8_t> stream = delta(layout.header.memorySize - 2);
    bad.insert(bad.end(), stream.begin(), stream.end());
    // This size counts the program and the stream together, so it must follow the new stream's
    // length.
    const uint32_t totalSize = layout.header.programSize + uint32_t(stream.size());
    // programOffset counts from this header, so taking it from the program's place in the file
    // gives the header's own place. The size field is 8 bytes further on; memcpy writes it at any
    // alignment.
    const uint32_t header = layout.programStart - layout.header.programOffset;
    std::memcpy(bad.data() + header + 8, &totalSize, 4);
    return bad;
}

// Each test gets a new fixture object and so its own directory with the good and the bad inputs,
// and may move or overwrite them without disturbing another test. A fatal failure in SetUp keeps
// the test body from running.
struct KrvtoolCheck : testing::Test {
    TempDir dir;
    void SetUp() override {
        // The starter's tune and picture are the good module and picture.
        ASSERT_EQ(krvtool("new " + shellWord(dir.path / "starter")).status, 0);
        // The manifests below pack title.pic, the converted picture, and not the PNG.
        ASSERT_EQ(krvtool("picture " + shellWord(dir.path / "starter" / "title.png") + " -o " +
                          shellWord(dir.path / "title.pic"))
                      .status,
                  0);
        fs::copy_file(dir.path / "starter" / "tune.mod", dir.path / "tune.mod");
        fs::copy_file(GOOD_PART_IMAGE, dir.path / "good.img");
        const std::vector<uint8_t> bad = imageWithFixupOutside(readBytes(GOOD_PART_IMAGE));
        // Made from two iterators, the string keeps the zero bytes of the image; made from a bare
        // pointer it would end at the first one.
        writeText(dir.path / "outside.img", std::string(bad.begin(), bad.end()));
        writeText(dir.path / "notes.txt", "Remember: the tune starts at order 0, not 1.\n");
    }
};

TEST_F(KrvtoolCheck, NamesWhatThePlayerWouldSkipAndPassesWhatItPlays) {
    // The kind in a report comes from the operation that uses the entry, not from the manifest:
    // the raw notes.txt is judged as a module under music 1 and as a picture under picture 1.
    // Script positions count bytes from 0: exe 1, pop, exe 5 is 01 01 02 01 05, so exe 5 stands at
    // byte 3.
    struct Case {
        const char* what;
        const char* manifest;
        int status;
        const char* line;
    } cases[] = {
        {"a playable demo",
         "entry 1 image good.img\nentry 2 module tune.mod\nentry 3 picture title.pic\n"
         "music 2\npicture 3\npop\nexe 1\npop\n",
         0, "entry 1 image: ok, "},
        {"a picture as an image", "entry 1 picture title.pic\nexe 1\npop\n", 1,
         "entry 1 image: skipped: stub size outside the image"},
        {"text as a module", "entry 1 raw notes.txt\nmusic 1\n", 1,
         "entry 1 module: skipped: libopenmpt can't load it"},
        {"text as a picture", "entry 1 raw notes.txt\npicture 1\npop\n", 1, ": shown in part"},
        {"relocations outside the image", "entry 1 image outside.img\nexe 1\npop\n", 1,
         "entry 1 image: skipped: fixup outside the image memory"},
        {"a missing entry", "entry 1 image good.img\nexe 1\npop\nexe 5\npop\n", 1,
         "script byte 3: exe 5 names no entry of the archive (1 to 1): skipped"},
        {"no operation", "entry 1 image good.img\nexe 1\nbytes 7\npop\n", 1,
         "script byte 2: 0x07 is no operation: the player stays there until the user quits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share these file names, so each round replaces the manifest and the archive of
        // the one before.
        writeText(dir.path / "demo.manifest", std::string("title Check\n") + c.manifest);
        const fs::path krv = dir.path / "demo.krv";
        Result pack = krvtool("pack " + shellWord(dir.path / "demo.manifest") + " -o " + shellWord(krv));
        // Packing must succeed also where check returns 1: an entry that the player would skip is
        // a warning here, not an error.
        ASSERT_EQ(pack.status, 0) << pack.out;
        Result check = krvtool("check " + shellWord(krv));
        EXPECT_EQ(check.status, c.status) << check.out;
        EXPECT_NE(check.out.find(c.line), std::string::npos) << check.out;
        // Packing warns about the same problem, and about nothing when there is none.
        if (c.status) {
            EXPECT_NE(pack.out.find("krvtool: warning: " + krv.string()), std::string::npos) << pack.out;
            EXPECT_NE(pack.out.find(c.line), std::string::npos) << pack.out;
        } else {
            EXPECT_EQ(pack.out, "");
        }
    }
}

// The script uses the entries in the order 2, 3, 1, so script order can be told from numeric
// order, and it runs exe 1 twice, so a repeated report would show.
TEST_F(KrvtoolCheck, PlayableDemoIsCheckedEntryByEntry) {
    writeText(dir.path / "demo.manifest",
              "title Check\nentry 1 image good.img\nentry 2 module tune.mod\nentry 3 picture title.pic\n"
              "music 2\npicture 3\npop\nexe 1\npop\nexe 1\npop\n");
    ASSERT_EQ(
        krvtool("pack " + shellWord(dir.path / "demo.manifest") + " -o " + shellWord(dir.path / "a.krv"))
            .status,
        0);
    Result check = krvtool("check " + shellWord(dir.path / "a.krv"));
    ASSERT_EQ(check.status, 0) << check.out;
    // In script order, each entry once for each use.
    const size_t module = check.out.find("entry 2 module: ok, mod module"),
                 picture = check.out.find("entry 3 picture: ok, 320 x 200\n"),
                 image = check.out.find("entry 1 image: ok, ");
    // find returns npos, the largest size_t, for a line that is missing. Without the module line
    // this check fails, without the picture line the next one does, but a missing image line would
    // pass both and needs the check after them.
    EXPECT_LT(module, picture) << check.out;
    EXPECT_LT(picture, image) << check.out;
    EXPECT_NE(image, std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("entry 1 image", image + 1), std::string::npos) << check.out;
}

TEST_F(KrvtoolCheck, PackFindsBuiltFilesInTheSearchDirectoryAndNamesWhatItRead) {
    fs::create_directories(dir.path / "src");
    writeText(dir.path / "src" / "demo.manifest",
              "entry 1 image good.img\nentry 2 module tune.mod\nexe 1\npop\n");
    // The tune now lies beside the manifest while good.img stays one level up, so one is found
    // from the manifest's own directory and the other only through --search.
    fs::rename(dir.path / "tune.mod", dir.path / "src" / "tune.mod");
    const fs::path krv = dir.path / "out.krv", depfile = dir.path / "out.krv.d";
    Result pack = krvtool("pack " + shellWord(dir.path / "src" / "demo.manifest") + " -o " + shellWord(krv) +
                          " --search " + shellWord(dir.path) + " --depfile " + shellWord(depfile));
    ASSERT_EQ(pack.status, 0) << pack.out;
    const std::string rule = readFile(depfile);
    // rfind from position 0 can match only at the very start, so the rule must open with the
    // archive as its target and the manifest as its first prerequisite.
    EXPECT_EQ(rule.rfind(krv.string() + ": " + (dir.path / "src" / "demo.manifest").string(), 0), 0u) << rule;
    EXPECT_NE(rule.find((dir.path / "good.img").string()), std::string::npos) << rule;
    EXPECT_NE(rule.find((dir.path / "src" / "tune.mod").string()), std::string::npos) << rule;

    // The same manifest without --search: good.img is not in src, so this pack has to fail.
    Result without = krvtool("pack " + shellWord(dir.path / "src" / "demo.manifest") + " -o " +
                             shellWord(krv));
    EXPECT_EQ(without.status, 1);
    EXPECT_NE(without.out.find("can't read"), std::string::npos) << without.out;
}

TEST_F(KrvtoolCheck, AnArchiveThePlayerCantOpenFails) {
    writeText(dir.path / "junk.krv", "not an archive");
    Result check = krvtool("check " + shellWord(dir.path / "junk.krv"));
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("the player can't open it"), std::string::npos) << check.out;
}

}  // namespace
