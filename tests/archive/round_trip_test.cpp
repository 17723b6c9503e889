// What the packer writes unpacks to itself, whatever earlier streams left in the ring.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/unpack.h"
#include "pack_stages.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& x : b) x = uint8_t(rng());
    return b;
}

Bytes text(size_t n) {
    static const char* words[] = {"demo ", "archive ", "ring ", "the ", "part ", "music ", "frame ", "\n"};
    std::mt19937 rng(3);
    std::string s;
    while (s.size() < n) s += words[rng() % 8];
    s.resize(n);
    return {s.begin(), s.end()};
}

Bytes mixed(size_t n) {
    std::mt19937 rng(11);
    Bytes b;
    while (b.size() < n) {
        size_t len = 1 + rng() % 300;
        if (rng() % 2)
            b.insert(b.end(), len, uint8_t(rng()));
        else
            for (size_t i = 0; i < len; ++i) b.push_back(uint8_t(rng()));
    }
    b.resize(n);
    return b;
}

Bytes everyByte(size_t repeats) {
    Bytes b;
    for (size_t r = 0; r < repeats; ++r)
        for (int v = 0; v < 256; ++v) b.push_back(uint8_t(v));
    return b;
}

// Unpacks as unpackEntry does, on host buffers of the sizes the player gives each stage.
Bytes unpack(const PackedEntry& p) {
    Bytes runs(archive::runBufferSize(p.unpackedSize));
    archive::Decoded first = archive::lzDecode(p.stored.data(), uint32_t(p.stored.size()), runs.data(),
                                               uint32_t(runs.size()));
    EXPECT_EQ(first.problem, nullptr);
    Bytes out(size_t(p.unpackedSize), 0);
    archive::Decoded second = archive::rleDecode(runs.data(), first.length, out.data(), uint32_t(out.size()));
    EXPECT_EQ(second.problem, nullptr);
    return out;
}

struct Case {
    const char* name;
    Bytes data;
    bool packs;  // stored smaller than the data
};

TEST(RoundTrip, DataOfManySizesAndKindsUnpacksToItself) {
    std::mt19937 rng(5);
    const Case cases[] = {
        {"empty", {}, false},
        {"one byte", {0x42}, false},
        {"two bytes", {0x00, 0xFF}, false},
        {"a run", Bytes(1000, 'a'), true},
        {"a run longer than the ring", Bytes(100000, 0), true},
        {"random", randomBytes(5000, 1), false},
        {"text over 1024 bytes", text(3000), true},
        {"random over 64 KiB", randomBytes(70000, 2), false},
        {"text over 64 KiB", text(200000), true},
        {"runs and noise", mixed(150000), true},
        {"every byte value", everyByte(40), true},
        {"4095 random bytes", randomBytes(4095, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedEntry p = packEntry(c.data);
        EXPECT_EQ(p.stored.size() % 4, 0u);
        EXPECT_GE(size_t(p.unpackedSize), c.data.size());
        if (c.packs) {
            EXPECT_LT(p.stored.size(), c.data.size());
        }
        // Streams name only positions they wrote: garbage left by earlier streams is never read.
        for (int fill = 0; fill < 2; ++fill) {
            for (uint8_t& b : archive::lzRing) b = uint8_t(fill ? rng() : 0);
            Bytes out = unpack(p);
            Bytes expected = c.data;
            expected.resize(size_t(p.unpackedSize), 0);
            EXPECT_EQ(out, expected);
        }
    }
}

TEST(RoundTrip, DataThatHardlyPacksGetsRoomForItsRunLengthStream) {
    // Random bytes need about 1/128 more in the run-length stream than the page the
    // player adds for it, so the entry grows by zeros instead of overflowing.
    Bytes data = randomBytes(600000, 9);
    PackedEntry p = packEntry(data);
    EXPECT_GT(p.unpackedSize, int32_t(data.size()));
    Bytes runs = rleEncode(data.data(), data.size());
    EXPECT_LE(runs.size(), archive::runBufferSize(p.unpackedSize));
    Bytes out = unpack(p);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
}

TEST(RoundTrip, PackerChoosesShortStreams) {
    // Text of a few words repeats within the ring: far under half its size.
    Bytes t = text(50000);
    EXPECT_LT(packEntry(t).stored.size(), t.size() * 2 / 5);
    // A long run is one repeat item in 128 bytes, and those items repeat.
    EXPECT_LT(packEntry(Bytes(1 << 20, 7)).stored.size(), 2000u);
}

}  // namespace
