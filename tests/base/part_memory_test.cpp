/*
 * Tests the arena that hands out guest memory in whole pages, and the larger blocks it is cut
 * from. Each arena test first reserves a fresh block through reserveArena, then compares the
 * returned addresses and, where it matters, the running total and the captured log text. Limit,
 * base and used count are globals of base, so the tests depend on that first step and not on each
 * other.
 */
#include "base/part_memory.h"

#include <gtest/gtest.h>

#include "platform/guest/guest_memory.h"
#include "support/debug_log_capture.h"

namespace {

using testing_support::DebugLogCapture;

// The limit is stored first because the block takes its size from it, and the reset comes last so
// that the first piece handed out starts at the new base.
void reserveArena(int32_t limit) {
    base::arenaLimit = limit;
    base::arenaBase = base::allocBlock(uint32_t(limit));
    ASSERT_NE(base::arenaBase, 0u);
    base::arenaReset();
}

TEST(Arena, PiecesArePagesStrictlyAboveTheRequest) {
    DebugLogCapture log;
    reserveArena(base::kArenaLimitDefault);
    const uint32_t base = base::arenaBase;
    // A request gets size / 4096 + 1 pages: 0 and 1 take one page, 4096 takes two, 10000 takes
    // three. The last address is therefore the base plus 4096 + 4096 + 8192 = 16384.
    EXPECT_EQ(base::arenaAlloc(0), base);
    EXPECT_EQ(base::arenaAlloc(1), base + 4096);
    EXPECT_EQ(base::arenaAlloc(4096), base + 8192);
    EXPECT_EQ(base::arenaAlloc(10000), base + 16384);
    EXPECT_EQ(base::arenaUsed, 4096 + 4096 + 8192 + 12288);
    EXPECT_EQ(log.text(),
              "Allocating 4096 bytes. Free: 13627392\n"
              "Allocating 4096 bytes. Free: 13623296\n"
              "Allocating 8192 bytes. Free: 13615104\n"
              "Allocating 12288 bytes. Free: 13602816\n");
}

TEST(Arena, AFailedRequestExhaustsTheArenaUntilReset) {
    DebugLogCapture log;
    reserveArena(base::kArenaLimitSmall);
    const uint32_t base = base::arenaBase;
    EXPECT_EQ(base::arenaAlloc(3000000), base);
    EXPECT_EQ(base::arenaAlloc(3000000), base + 3002368);
    // 300000 rounds up to 303104, more than the 286720 bytes left. The refused size is still
    // counted, so Free falls to -16384 and even one byte is refused until the reset.
    EXPECT_EQ(base::arenaAlloc(300000), 0u);
    EXPECT_EQ(base::arenaAlloc(1), 0u);
    EXPECT_EQ(log.text(),
              "Allocating 3002368 bytes. Free: 3289088\n"
              "Allocating 3002368 bytes. Free: 286720\n"
              "Allocating 303104 bytes. Free: -16384\n"
              "To much mem allocated! 303104\n"
              "Allocating 4096 bytes. Free: -20480\n"
              "To much mem allocated! 4096\n");
    base::arenaReset();
    EXPECT_EQ(base::arenaAlloc(1), base);
}

TEST(Arena, ARequestThatExactlyFillsTheArenaSucceeds) {
    DebugLogCapture log;
    reserveArena(base::kArenaLimitSmall);
    // The request is a whole number of pages, so one more page is added and the piece is the
    // entire limit. Free may reach 0; only a negative remainder fails.
    EXPECT_EQ(base::arenaAlloc(base::kArenaLimitSmall - 4096), base::arenaBase);
    EXPECT_EQ(log.text(), "Allocating 6291456 bytes. Free: 0\n");
}

TEST(Arena, HugeRequestsFailWithoutWrapping) {
    DebugLogCapture log;
    reserveArena(base::kArenaLimitSmall);
    // Rounded up to pages, both sizes here are 2^32, which is 0 in 32 bits and would look like a
    // free request. The repeats check that the running total does not wrap back below the limit
    // either.
    EXPECT_EQ(base::arenaAlloc(0xFFFFFFFFu), 0u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(base::arenaAlloc(0xFFFFF000u), 0u);
    EXPECT_GT(base::arenaUsed, base::arenaLimit);
}

TEST(Arena, MemoryIsNotClearedByReset) {
    DebugLogCapture log;
    reserveArena(base::kArenaLimitDefault);
    uint32_t first = base::arenaAlloc(100);
    // The marker must survive the reset, so a piece taken after one can hold old data.
    ASSERT_TRUE(guest::store(first, uint32_t(0xC0FFEE)));
    base::arenaReset();
    uint32_t again = base::arenaAlloc(100);
    ASSERT_EQ(again, first);
    uint32_t value = 0;
    ASSERT_TRUE(guest::load(again, value));
    EXPECT_EQ(value, 0xC0FFEEu);
}

TEST(Blocks, AnEmptyBlockIsRefusedWithItsLogLine) {
    DebugLogCapture log;
    EXPECT_EQ(base::allocBlock(0), 0u);
    EXPECT_EQ(log.text(), "Korvanel memory alloc failed!");
}

TEST(Blocks, BlocksStartZeroFilledAndAreReleasedAsAWhole) {
    uint64_t before = guest::bytesInUse();
    base::Block b = base::allocBlock(64000);
    ASSERT_NE(b, 0u);
    const uint8_t* p = guest::ptr(b, 64000);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(p[i], 0);
    // The 64000 bytes are accounted for as 65536, the size rounded up.
    EXPECT_EQ(guest::bytesInUse(), before + 65536);
    base::freeBlock(b);
    EXPECT_EQ(guest::bytesInUse(), before);
}

}  // namespace
