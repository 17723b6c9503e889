// Both unpacking stages on host buffers: the worked examples, the bit order and the ring,
// and input that breaks the format.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/unpack.h"
#include "bit_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes into a buffer of dstLen bytes followed by guard bytes that must stay untouched.
struct Guarded {
    // What one decode produced: out holds the decoded bytes with the guard bytes cut off, and
    // result keeps the decoder's own length and problem. A null problem means the stream ended as
    // the format requires.
    Bytes out;
    archive::Decoded result;
};

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 64;

// Checks use EXPECT because gtest's fatal ASSERT macros work only in functions returning void, and
// this one returns a value. A failing check therefore doesn't stop the return of a result.
Guarded decode(bool lz, const Bytes& src, uint32_t dstLen) {
    Bytes exact(src);  // no slack behind the source either
    Bytes buffer(dstLen + kGuardSize, kGuard);
    archive::Decoded d = lz ? archive::lzDecode(exact.data(), uint32_t(exact.size()), buffer.data(), dstLen)
                            : archive::rleDecode(exact.data(), uint32_t(exact.size()), buffer.data(), dstLen);
    // The output buffer is 64 guard bytes longer than the decoder is told, so an overrun of up to
    // that size lands in memory the test owns and shows up as a changed byte.
    for (size_t i = dstLen; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], kGuard) << "written past dstLen at " << i;
    EXPECT_LE(d.length, dstLen);
    // The clamp matters when the length check above has failed: without it a too large length
    // would put guard bytes into out, or grow the buffer with zeros.
    buffer.resize(std::min<size_t>(d.length, dstLen));
    return {buffer, d};
}

Guarded lz(const Bytes& src, uint32_t dstLen = 4096) { return decode(true, src, dstLen); }
Guarded rle(const Bytes& src, uint32_t dstLen = 4096) { return decode(false, src, dstLen); }

// Positions wrap at 1024, so a range may start near the top of the ring and run on through
// position 0.
Bytes ringAt(uint32_t from, uint32_t count) {
    Bytes b;
    for (uint32_t i = 0; i < count; ++i) b.push_back(archive::lzRing[(from + i) % 1024]);
    return b;
}

// The first stage read bit by bit, one byte at a time through the ring, straight from
// its description: the oracle for the decoder, which works a word and a copy at a time.
struct Reference {
    uint8_t ring[1024];
    Bytes out;
    bool ok = true;

    // Starts from the ring as it is now. Build the Reference before calling the decoder, which
    // changes lzRing, or the two start from different histories.
    Reference() { std::memcpy(ring, archive::lzRing, sizeof ring); }

    void run(const Bytes& src) {
        size_t bit = 0;  // bits taken so far
        // Takes k bits, highest first, from 32-bit little-endian words. The bytes 08 80 D0 A0 form
        // the word 0xA0D08008, whose first nine bits 1 01000001 are a literal flag and 'A'.
        auto take = [&](int k) {
            uint32_t v = 0;
            for (int i = 0; i < k; ++i, ++bit) {
                size_t word = bit / 32;
                // A word counts only if its four bytes are all there, so one to three trailing
                // bytes yield no bits. The returned 0 is a filler: callers must look at ok before
                // using a value, or it would pass for a copy flag or an end mark.
                if (word * 4 + 4 > src.size()) {
                    ok = false;
                    return 0u;
                }
                uint32_t w = uint32_t(src[word * 4]) | uint32_t(src[word * 4 + 1]) << 8 |
                             uint32_t(src[word * 4 + 2]) << 16 | uint32_t(src[word * 4 + 3]) << 24;
                v = v << 1 | ((w >> (31 - bit % 32)) & 1);
            }
            return v;
        };
        // Each stream starts writing at position 1 while the ring keeps its old contents. Position
        // 0 gets its first byte only after 1023 others.
        uint32_t w = 1;
        for (;;) {
            uint32_t flag = take(1);
            if (!ok) return;
            if (flag) {
                uint32_t b = take(8);
                if (!ok) return;
                ring[w] = uint8_t(b);
                out.push_back(uint8_t(b));
                w = (w + 1) % 1024;
                continue;
            }
            uint32_t p = take(10);
            // Position 0 in a copy token marks the end, so that token is 11 bits long and has no
            // length field. Here ok stays true, which tells a proper end from running out of bits.
            if (!ok || p == 0) return;
            uint32_t l = take(4);
            if (!ok) return;
            // The four length bits hold 0 to 15 and stand for 2 to 17 bytes. Copying one byte at a
            // time lets a copy read bytes it has just written itself.
            for (uint32_t i = 0; i < l + 2; ++i) {
                uint8_t b = ring[p];
                ring[w] = b;
                out.push_back(b);
                p = (p + 1) % 1024;
                w = (w + 1) % 1024;
            }
        }
    }
};

// The ring as the program starts: tests run alone in their process, but not always.
void freshRing() { std::memset(archive::lzRing, 0, sizeof archive::lzRing); }

// Takes a plain function pointer, so the lambdas passed in can't capture anything; values they
// need must be written inside them.
Bytes stream(void (*tokens)(BitWriter&)) {
    BitWriter w;
    tokens(w);
    return finishBits(w);
}

TEST(LzDecode, WorkedExampleAndTheRingItLeaves) {
    freshRing();
    // After the literals 'A' and 'B' at positions 1 and 2 comes a copy from position 1 with length
    // bits 0001, so 3 bytes: A, B and the A just written at 3. The length bits straddle the two
    // words: three in the first, one in the second.
    Guarded first = lz({0x08, 0x80, 0xD0, 0xA0, 0x00, 0x00, 0x00, 0x80});
    EXPECT_EQ(first.result.problem, nullptr);
    EXPECT_EQ(first.out, (Bytes{'A', 'B', 'A', 'B', 'A'}));
    EXPECT_EQ(ringAt(0, 7), (Bytes{0, 'A', 'B', 'A', 'B', 'A', 0}));
    // A second stream that copies from position 3 before writing that far.
    Guarded second = lz(stream([](BitWriter& w) { putCopy(w, 3, 3), putEnd(w); }));
    EXPECT_EQ(second.out, (Bytes{'A', 'B', 'A'}));
}

TEST(LzDecode, CopiesFromPositionsNotYetWrittenReadEarlierStreamsOrZero) {
    freshRing();
    Bytes copyFrom2 = stream([](BitWriter& w) { putCopy(w, 2, 2), putEnd(w); });
    EXPECT_EQ(lz(copyFrom2).out, (Bytes{0, 0}));  // first stream of the process
    lz({0x08, 0x80, 0xD0, 0xA0, 0x00, 0x00, 0x00, 0x80});
    // The worked example left A B A B A at positions 1 to 5, so the same stream that gave zeros
    // before now finds 'B' at 2 and 'A' at 3.
    EXPECT_EQ(lz(copyFrom2).out, (Bytes{'B', 'A'}));
}

TEST(LzDecode, EndTokenFirstEmitsNothingFromOneWord) {
    Guarded g = lz({0, 0, 0, 0});
    EXPECT_EQ(g.result.problem, nullptr);
    EXPECT_TRUE(g.out.empty());
}

TEST(LzDecode, TokensEndingOnAWordsLastBitNeedNoFurtherWord) {
    // 13 literals and the end token are exactly 128 bits: four words, not five.
    Bytes s = stream([](BitWriter& w) {
        for (int i = 0; i < 13; ++i) putLiteral(w, uint8_t('a' + i));
        putEnd(w);
    });
    ASSERT_EQ(s.size(), 16u);
    Guarded g = lz(s);
    EXPECT_EQ(g.result.problem, nullptr);
    EXPECT_EQ(std::string(g.out.begin(), g.out.end()), "abcdefghijklm");
    // The 96 bits left hold ten whole literals and 6 bits of the eleventh, so the decoder runs out
    // in the middle of a token.
    s.resize(12);  // the end token's word is gone
    EXPECT_NE(lz(s).result.problem, nullptr);
}

TEST(LzDecode, CopyFromTheTopOfTheRingRunsOnThroughZero) {
    // 1024 literals: the last lands at ring position 0.
    Bytes fill = stream([](BitWriter& w) {
        for (int i = 0; i < 1024; ++i) putLiteral(w, uint8_t(i * 7));
        putEnd(w);
    });
    lz(fill);
    // Literal i lands at position (i + 1) % 1024, which puts number 1022 at 1023 and number 1023
    // at 0.
    EXPECT_EQ(archive::lzRing[0], uint8_t(1023 * 7));
    EXPECT_EQ(archive::lzRing[1023], uint8_t(1022 * 7));
    // New stream: reads 1023 and 0 from the last stream, then 1, which this copy just wrote.
    Guarded g = lz(stream([](BitWriter& w) { putCopy(w, 1023, 3), putEnd(w); }));
    EXPECT_EQ(g.out, (Bytes{uint8_t(1022 * 7), uint8_t(1023 * 7), uint8_t(1022 * 7)}));
}

TEST(LzDecode, CopyJustBelowTheWritePositionRepeatsTheLastByte) {
    // The 'x' sits at position 1 and the copy starts writing at 2, so after the first byte it
    // reads its own output. Moving the 17 bytes as one block would bring in old ring contents
    // instead.
    Guarded g = lz(stream([](BitWriter& w) { putLiteral(w, 'x'), putCopy(w, 1, 17), putEnd(w); }));
    EXPECT_EQ(g.out, Bytes(18, 'x'));
}

TEST(LzDecode, AStreamLongerThanTheRingReadsBackPositionZero) {
    Guarded g = lz(stream([](BitWriter& w) {
        for (int i = 0; i < 1024; ++i) putLiteral(w, uint8_t(i));  // byte 1023 (0xFF) at position 0
        // After 1024 literals the write position is back at 1. The copy's first two bytes, 0xFE
        // and 0xFF, overwrite positions 1 and 2 before it reads them.
        putCopy(w, 1023, 4);                                       // positions 1023, 0, 1, 2 of this stream
        putEnd(w);
    }));
    ASSERT_EQ(g.out.size(), 1028u);
    EXPECT_EQ(Bytes(g.out.begin() + 1024, g.out.end()), (Bytes{0xFE, 0xFF, 0xFE, 0xFF}));
}

TEST(LzDecode, MatchesTheBitByBitReadingOnRandomStreams) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Random ring contents make copies from positions the stream hasn't written yet give
        // distinctive bytes, so a decoder that ignored the old ring would be noticed.
        for (uint8_t& b : archive::lzRing) b = uint8_t(rng());
        BitWriter w;
        int tokens = int(rng() % 400);
        for (int i = 0; i < tokens; ++i) {
            // Copy positions are drawn from 1 to 1023, since 0 would end the stream early, and
            // lengths from 2 to 17, the range four bits can express.
            if (rng() % 2)
                putLiteral(w, uint8_t(rng()));
            else
                putCopy(w, 1 + rng() % 1023, 2 + rng() % 16);
        }
        putEnd(w);
        Bytes s = finishBits(w);
        if (round % 3 == 0) s.resize(rng() % (s.size() + 1));  // cut anywhere, even inside a word
        Reference ref;
        ref.run(s);
        // The reference has no output limit, so the buffer must hold the longest possible stream:
        // 399 copies of 17 bytes are 6783, well below 65536.
        Guarded g = lz(s, 1 << 16);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(g.result.problem == nullptr, ref.ok);
        // Holds for cut streams too: the bytes decoded before the failure must be the same, and so
        // must the ring, because a later stream can read it.
        EXPECT_EQ(g.out, ref.out);
        EXPECT_EQ(0, std::memcmp(ref.ring, archive::lzRing, sizeof ref.ring));
    }
}

struct BadLz {
    const char* name;
    Bytes src;
    uint32_t dstLen;
};

TEST(LzDecode, InputBreakingTheFormatStopsInsideTheBuffers) {
    Bytes literals = stream([](BitWriter& w) {
        for (int i = 0; i < 21; ++i) putLiteral(w, 'q');  // 189 bits: too few pad bits for an end token
    });
    Bytes longCopy = stream([](BitWriter& w) { putLiteral(w, 'q'), putCopy(w, 1, 17), putEnd(w); });
    // These 24 zero bits would be enough for an 11-bit end token if bits were taken byte by byte,
    // but a word must be complete to be read.
    Bytes endInPartialWord = {0x00, 0x00, 0x00};
    const BadLz cases[] = {
        {"no end token", literals, 4096},
        {"ends inside a word", endInPartialWord, 4096},
        {"empty source", {}, 4096},
        {"literal into a full buffer", longCopy, 0},
        {"copy past the buffer", longCopy, 10},
        {"copy one byte past the buffer", longCopy, 17},
    };
    for (const BadLz& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(lz(c.src, c.dstLen).result.problem, nullptr);
    }
    // One literal and a 17-byte copy make 18 bytes. An exactly full buffer must pass, while 17 in
    // the table above must fail.
    EXPECT_EQ(lz(longCopy, 18).result.problem, nullptr);
}

TEST(RleDecode, WorkedExample) {
    // The length 9 includes its own four bytes. Control 0x82 is 130, and 130 - 127 repeats 0x5A
    // three times; control 0x01 takes the next 1 + 1 bytes as they are.
    Guarded g = rle({0x09, 0, 0, 0, 0x82, 0x5A, 0x01, 0x68, 0x69});
    EXPECT_EQ(g.result.problem, nullptr);
    EXPECT_EQ(g.out, (Bytes{0x5A, 0x5A, 0x5A, 0x68, 0x69}));
}

TEST(RleDecode, ControlBytesAtTheEdgesOfBothItemKinds) {
    Bytes literal128 = {0, 0, 0, 0, 127};
    for (int i = 0; i < 128; ++i) literal128.push_back(uint8_t(i));
    // The total is 4 + 1 + 128 = 133, which fits the lowest byte of the length field, so the other
    // three can stay zero.
    literal128[0] = uint8_t(literal128.size());
    Bytes expected;
    for (int i = 0; i < 128; ++i) expected.push_back(uint8_t(i));
    EXPECT_EQ(rle(literal128).out, expected);
    // Controls from 128 up repeat one byte control - 127 times: 128 gives a single byte and 255
    // gives 128.
    EXPECT_EQ(rle({6, 0, 0, 0, 128, 0x33}).out, Bytes{0x33});
    EXPECT_EQ(rle({6, 0, 0, 0, 255, 0x44}).out, Bytes(128, 0x44));
}

TEST(RleDecode, LengthsBelowFiveWriteNothing) {
    // A length of 4 covers just the field itself. The negative values show that the field is
    // signed: read as unsigned they would be huge lengths instead of empty ones.
    for (int32_t n : {4, 0, -1, INT32_MIN}) {
        Bytes s(4);
        std::memcpy(s.data(), &n, 4);
        // A repeat item that would write three bytes if the decoder went past the length field.
        s.insert(s.end(), {0x82, 0x5A});
        Guarded g = rle(s);
        EXPECT_EQ(g.result.problem, nullptr) << n;
        EXPECT_TRUE(g.out.empty()) << n;
    }
}

struct BadRle {
    const char* name;
    Bytes src;
    uint32_t dstLen;
};

TEST(RleDecode, InputBreakingTheFormatStopsInsideTheBuffers) {
    const BadRle cases[] = {
        {"no length field", {9, 0, 0}, 100},
        {"literal item past N", {7, 0, 0, 0, 2, 'a', 'b', 'c'}, 100},
        {"repeat item past N", {5, 0, 0, 0, 0x90, 'a'}, 100},
        {"N past the source", {12, 0, 0, 0, 0x82, 'z'}, 100},
        {"literal item past the source", {20, 0, 0, 0, 9, 'a'}, 100},
        {"repeat longer than the output", {6, 0, 0, 0, 0x90, 'a'}, 16},
        {"literals longer than the output", {8, 0, 0, 0, 2, 'a', 'b', 'c'}, 2},
    };
    for (const BadRle& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(rle(c.src, c.dstLen).result.problem, nullptr);
    }
    // Control 0x90 is 144, so the item writes 144 - 127 = 17 bytes: exactly this buffer, and one
    // more than the 16 that fail above.
    EXPECT_EQ(rle({6, 0, 0, 0, 0x90, 'a'}, 17).result.problem, nullptr);
}

}  // namespace
