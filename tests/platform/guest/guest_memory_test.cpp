/*
 * Checks the page allocator of the guest window through its public calls: translating an address
 * range to a pointer, taking and freeing ranges, and the count of bytes in use. The tests share
 * one window, so each frees what it took. The later ones lean on that: a request for all the room
 * after the fixed pages succeeds only when no earlier range is still held and the free pieces have
 * merged.
 */
#include "platform/guest/guest_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr uint32_t kWholeWindow = guest::kBase + guest::kSize - guest::kFirstBlock;  // after the fixed pages
}  // namespace

TEST(GuestMemory, PointersOnlyForRangesInsideTheWindow) {
    ASSERT_TRUE(guest::init());
    struct Case {
        uint32_t addr, len;
        bool inside;
    } cases[] = {
        {guest::kBase, 1, true},
        {guest::kBase - 1, 1, false},
        {guest::kBase - 1, 2, false},
        {guest::kBase + guest::kSize - 4, 4, true},
        {guest::kBase + guest::kSize - 4, 5, false},
        {0xFFFFFFF0u, 0x20, false},
        {0, 0xFFFFFFFFu, false},
        {guest::kBase, guest::kSize, true},
        {guest::kBase + 1, guest::kSize, false},
    };
    // The wrapping rows matter most: 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, so a check that
    // compared only the wrapped end with the window's end would let it through.
    for (const Case& c : cases)
        EXPECT_EQ(guest::ptr(c.addr, c.len) != nullptr, c.inside) << std::hex << c.addr << "+" << c.len;
}

TEST(GuestMemory, FreedPagesReadAsZeroForTheNextUser) {
    ASSERT_TRUE(guest::init());
    uint32_t a = guest::allocPages(10000);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a % guest::kPageSize, 0u);
    EXPECT_GE(a, guest::kFirstBlock);
    // 10000 bytes round up to three pages of 4096.
    EXPECT_EQ(guest::rangeSize(a), 12288u);
    std::memset(guest::ptr(a, 10000), 0xAB, 10000);
    guest::freePages(a);
    uint32_t b = guest::allocPages(10000);
    ASSERT_EQ(b, a);  // first fit hands the same pages out again
    // Reads all three pages, also the 2288 bytes past the 10000 that were filled.
    const uint8_t* p = guest::ptr(b, 12288);
    for (uint32_t i = 0; i < 12288; ++i) ASSERT_EQ(p[i], 0) << i;
    guest::freePages(b);
}

TEST(GuestMemory, RefusesEmptyAndOversizedRangesAndKeepsCount) {
    ASSERT_TRUE(guest::init());
    uint64_t before = guest::bytesInUse();
    EXPECT_EQ(guest::allocPages(0), 0u);
    EXPECT_EQ(guest::allocPages(uint64_t(guest::kSize) + 1), 0u);
    uint32_t big = guest::allocPages(kWholeWindow);
    ASSERT_NE(big, 0u);
    EXPECT_EQ(guest::allocPages(1), 0u);
    guest::freePages(big);
    guest::freePages(big);  // a second free of the same address does nothing
    guest::freePages(12345);
    EXPECT_EQ(guest::bytesInUse(), before);
}

TEST(GuestMemory, NeighbouringFreedRangesMergeSoALargeRangeFitsAgain) {
    ASSERT_TRUE(guest::init());
    uint32_t a = guest::allocPages(guest::kSize / 4);
    uint32_t b = guest::allocPages(guest::kSize / 4);
    uint32_t c = guest::allocPages(guest::kSize / 4);
    ASSERT_TRUE(a && b && c);
    // The middle range goes first, so that a must then join a free range after it and c one before
    // it.
    guest::freePages(b);
    guest::freePages(a);
    guest::freePages(c);
    uint32_t whole = guest::allocPages(kWholeWindow);
    EXPECT_EQ(whole, guest::kFirstBlock);
    guest::freePages(whole);
}

TEST(GuestMemory, EveryRangeStartsOnA64KiBBoundaryAndTheGapsBetweenAreUsedAgain) {
    ASSERT_TRUE(guest::init());
    const uint64_t before = guest::bytesInUse();
    std::vector<uint32_t> taken;
    // Sizes on both sides of a page and of 64 KiB: 4097 takes 8192 bytes, 65537 takes 69632.
    for (uint64_t size : {1u, 4096u, 4097u, 64000u, 65536u, 65537u, 13631488u, 1u}) {
        uint32_t a = guest::allocPages(size);
        ASSERT_NE(a, 0u) << size;
        EXPECT_EQ(a % 0x10000, 0u) << std::hex << a << " for " << std::dec << size;
        EXPECT_EQ(guest::rangeSize(a), (size + 4095) / 4096 * 4096) << size;
        taken.push_back(a);
    }
    for (size_t i = 1; i < taken.size(); ++i) EXPECT_NE(taken[i], taken[i - 1]);
    for (uint32_t a : taken) guest::freePages(a);
    EXPECT_EQ(guest::bytesInUse(), before);
    // The pieces that alignment left over merge back: the whole window fits once more.
    uint32_t whole = guest::allocPages(kWholeWindow);
    EXPECT_EQ(whole, guest::kFirstBlock);
    guest::freePages(whole);
}
