// unpackEntry on packed archives: the log of a load, the order of the Block request, and
// damaged entries, each of which yields no Block and leaves memory as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "archive/unpack.h"
#include "archive_fixture.h"
#include "pack_stages.h"

namespace {

using archive_test::ArchiveFixture;
using archive_test::bytesOf;
using Bytes = std::vector<uint8_t>;

// Builds n bytes from runs of 1 to 6 equal bytes drawn from 16 values, so the packer meets both
// repeats and changes. The last run may go past n, and the final resize cuts it off. The standard
// fixes what mt19937 returns, so a seed gives the same bytes on each run.
Bytes sample(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        uint8_t v = uint8_t(rng() % 16);
        b.insert(b.end(), 1 + rng() % 6, v);
    }
    b.resize(n);
    return b;
}

// A range that guest::ptr refuses comes back as an empty vector, so the caller's comparison fails
// instead of reading through a null pointer.
Bytes blockBytes(base::Block block, uint32_t size) {
    const uint8_t* p = guest::ptr(block, size);
    return p ? Bytes(p, p + size) : Bytes{};
}

// freeBytes is what remains after the request, not before it: the caller passes the arena limit
// less the buffers taken so far, this one included.
std::string allocLine(uint32_t rounded, int64_t freeBytes) {
    return "Allocating " + std::to_string(rounded) + " bytes. Free: " + std::to_string(freeBytes) + "\n";
}

class UnpackEntry : public ArchiveFixture {};

TEST_F(UnpackEntry, ImageLoadLogsBothArenaRequestsThenDecompresses) {
    Bytes data = sample(5000, 1);
    pack("entry 1 image part.img\nexe 1\npop\n", {{"part.img", data}});
    ASSERT_TRUE(open());
    reserveArena();
    // The log is compared as a whole below, so whatever opening the archive and reserving the
    // arena wrote has to go first.
    clearLog();
    const archive::DirectoryEntry& e = archive::directory[1];
    base::Block b = archive::unpackEntry(1, archive::UnpackOrder::Image);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(blockBytes(b, 5000), data);
    uint32_t u = archive::runBufferSize(e.unpackedSize);
    uint32_t s = archive::runBufferSize(e.storedSize);
    // The buffer for the unpacked bytes is requested first and the one for the stored bytes
    // second, so the second line's free count is lower by both sizes.
    EXPECT_EQ(log.text(), allocLine(u, base::arenaLimit - int64_t(u)) +
                              allocLine(s, base::arenaLimit - int64_t(u) - s) + "Decompressing...\n");
    // The Block is still held here, so it does not count as arena use, and both work buffers have
    // been given back.
    EXPECT_EQ(base::arenaUsed, 0);
    base::freeBlock(b);
}

TEST_F(UnpackEntry, ShortExpansionLeavesTheRestOfTheBlockZero) {
    Bytes data = sample(3000, 2);
    // The directory promises 9000 bytes but the data is 3000 long, so the last 6000 bytes of the
    // Block come from no data and must read as zero.
    pack("entry 1 raw d.bin unpacked-size 9000\n", {{"d.bin", data}});
    ASSERT_TRUE(open());
    reserveArena();
    // The arena holds an earlier user's bytes; the Block must not.
    std::memset(guest::ptr(base::arenaBase, 1 << 20), 0xEE, 1 << 20);
    base::Block b = archive::unpackEntry(1, archive::UnpackOrder::Data);
    ASSERT_NE(b, 0u);
    Bytes expected = data;
    expected.resize(9000, 0);
    EXPECT_EQ(blockBytes(b, 9000), expected);
    base::freeBlock(b);
}

TEST_F(UnpackEntry, EntriesUnpackRightInAnyOrder) {
    Bytes one = sample(20000, 3), two = bytesOf(std::string(3000, 'k') + "tail"), three = sample(700, 4);
    pack("entry 3 raw c\nentry 1 raw a\nentry 2 raw b\n", {{"a", one}, {"b", two}, {"c", three}});
    ASSERT_TRUE(open());
    reserveArena();
    // The manifest lists entry 3 first, so an index is not a place in that list. Entries 1 and 3
    // are unpacked twice, which shows that one unpack leaves the archive and the arena fit for the
    // next.
    const std::pair<int32_t, const Bytes*> order[] = {
        {3, &three}, {1, &one}, {2, &two}, {1, &one}, {3, &three}};
    for (auto [index, data] : order) {
        base::Block b = archive::unpackEntry(index, archive::UnpackOrder::Data);
        ASSERT_NE(b, 0u) << index;
        EXPECT_EQ(blockBytes(b, uint32_t(data->size())), *data) << index;
        base::freeBlock(b);
    }
}

// Takes every free page of the guest window, so the next Block request fails.
struct WindowFull {
    std::vector<uint32_t> taken;
    WindowFull() {
        // Pieces of 64 MiB use up the large free stretches in few calls, and single 4096-byte
        // pages then fill what is left. A 0 from allocPages ends each inner loop.
        for (uint64_t size : {uint64_t(1) << 26, uint64_t(4096)})
            while (uint32_t a = guest::allocPages(size)) taken.push_back(a);
    }
    ~WindowFull() {
        for (uint32_t a : taken) guest::freePages(a);
    }
};

TEST_F(UnpackEntry, AnImageAsksForItsBlockBeforeReadingItsBytes) {
    pack("entry 1 raw d\n", {{"d", sample(100, 5)}});
    ASSERT_TRUE(open());
    // The arena is reserved before the window is filled, so its buffers can still be had and the
    // Block is the request that fails.
    reserveArena();
    const std::string failed = "Korvanel memory alloc failed!Couldn't allocate memory for decompression!\n";
    for (auto order : {archive::UnpackOrder::Image, archive::UnpackOrder::Data}) {
        clearLog();
        uint64_t before = guest::bytesInUse();
        {
            // The inner scope gives the taken pages back before usage is compared with the earlier
            // figure, which would otherwise be exceeded by all of them.
            WindowFull full;
            EXPECT_EQ(archive::unpackEntry(1, order), 0u);
        }
        EXPECT_EQ(guest::bytesInUse(), before);
        EXPECT_EQ(base::arenaUsed, 0);
        std::string text = log.text();
        size_t decompressing = text.find("Decompressing...\n");
        size_t failure = text.find(failed);
        ASSERT_NE(failure, std::string::npos) << text;
        // An image is refused before any decompressing is logged. For data the line is already in
        // the log when the Block is refused.
        if (order == archive::UnpackOrder::Image)
            EXPECT_EQ(decompressing, std::string::npos) << text;
        else
            EXPECT_LT(decompressing, failure) << text;
    }
}

// One row: an entry with a bad index, directory field or stream, and a piece of text that the log
// must hold. Rows that use only d leave storedFile empty.
struct Damaged {
    const char* name;
    std::string entryLine;  // "entry 1 ..." with files s (stored as is) and d (packed)
    Bytes storedFile;
    int32_t index;
    const char* logLine;
};

// Applies the LZ stage alone, so a run-length stream written by hand reaches the run-length stage
// with its damage intact.
Bytes lzOnly(const Bytes& runs) { return lzEncode(runs.data(), runs.size()); }

TEST_F(UnpackEntry, DamagedEntriesGiveNoBlockAndTouchNothingOutside) {
    Bytes text = bytesOf(std::string(20000, 'x'));
    for (size_t i = 0; i < text.size(); i += 7) text[i] = uint8_t('a' + i % 26);
    // In the hand-written streams the first four bytes are the length, low byte first, and it
    // counts those four too. The row with 7 holds 8 bytes, so its item crosses the length. The row
    // with 12 holds 6, so the length promises bytes that LZ never gave. The row with 6 has a true
    // length and fails only because it expands past 16 bytes.
    const Damaged cases[] = {
        {"negative index", "entry 1 raw d", {}, -1, "Entry -1 is not in the directory"},
        {"the script", "entry 1 raw d", {}, 0, "Entry 0 is the script"},
        {"index past the directory", "entry 1 raw d", {}, 2, "Entry 2 is not in the directory"},
        {"negative stored size", "entry 1 raw d stored-size -5", {}, 1, "negative offset or size"},
        {"negative unpacked size", "entry 1 raw d unpacked-size -1", {}, 1, "negative offset or size"},
        {"negative offset", "entry 1 raw d offset -1", {}, 1, "negative offset or size"},
        {"offset past the file", "entry 1 raw d offset 100000000", {}, 1, "is cut short"},
        {"stored bytes past the file", "entry 1 raw d stored-size 1000000", {}, 1, "is cut short"},
        {"LZ stream past its stored bytes", "entry 1 raw d stored-size 8", {}, 1, "LZ stream runs past"},
        {"stored size inside a word",
         "entry 1 hex 0880D0A0000000 unpacked-size 5",
         {},
         1,
         "LZ stream runs past"},
        {"LZ output past its buffer", "entry 1 raw d unpacked-size 100", {}, 1, "LZ output overflows"},
        {"run-length stream without its length", "entry 1 stored s unpacked-size 10", lzOnly({9, 0}), 1,
         "shorter than its length field"},
        {"run-length item past N", "entry 1 stored s unpacked-size 10",
         lzOnly({7, 0, 0, 0, 2, 'a', 'b', 'c'}), 1, "runs past the stream's length"},
        {"run-length items past the LZ output", "entry 1 stored s unpacked-size 10",
         lzOnly({12, 0, 0, 0, 0x82, 'z'}), 1, "run past the LZ output"},
        {"expansion past unpackedSize", "entry 1 stored s unpacked-size 16", lzOnly({6, 0, 0, 0, 0x90, 'a'}),
         1, "longer than the entry"},
        {"no arena buffer", "entry 1 raw d unpacked-size 20000000", {}, 1, "To much mem allocated!"},
        {"empty entry",
         "entry 1 raw d unpacked-size 0",
         {},
         1,
         "Couldn't allocate memory for decompression!"},
    };
    for (const Damaged& c : cases) {
        // The two orders request the Block at different points. An image already has its Block
        // when a damaged stream is found and must free it, so each row is checked both ways.
        for (auto order : {archive::UnpackOrder::Image, archive::UnpackOrder::Data}) {
            SCOPED_TRACE(std::string(c.name) + (order == archive::UnpackOrder::Image ? ", image" : ", data"));
            pack(c.entryLine + "\n", {{"d", text}, {"s", c.storedFile}});
            ASSERT_TRUE(open());
            reserveArena();
            clearLog();
            // Taken after reserveArena, so the arena's own pages are in the figure before and
            // after.
            uint64_t before = guest::bytesInUse();
            EXPECT_EQ(archive::unpackEntry(c.index, order), 0u);
            EXPECT_EQ(guest::bytesInUse(), before);
            EXPECT_EQ(base::arenaUsed, 0);
            EXPECT_NE(log.text().find(c.logLine), std::string::npos) << log.text();
            // Ends this archive so that the next round can pack and open afresh. gtest calls
            // TearDown again after the test body, so it has to bear two calls in a row.
            TearDown();
        }
    }
}

// Neither pack nor open is called, so index 1 is refused for want of an archive, not by the
// directory check.
TEST_F(UnpackEntry, NothingIsUnpackedWithoutAnOpenArchive) {
    EXPECT_EQ(archive::unpackEntry(1, archive::UnpackOrder::Data), 0u);
    EXPECT_NE(log.text().find("No archive is open"), std::string::npos);
}

}  // namespace
