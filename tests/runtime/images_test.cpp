/*
 * Checks the fixup decoder and the image layout reader on byte arrays built in memory, with no
 * files involved. Streams are applied to a zeroed image at a fixed load address and selector, and
 * the result is compared byte for byte or by the message returned. Layout cases come from a
 * builder that writes a stub and a header with chosen, possibly impossible, sizes. In both halves
 * a null message means success, and the sound cases stand beside ones that miss a limit by a
 * single byte.
 */
#include "runtime/image_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kLoad = 0x10000000u;
constexpr uint16_t kSel = 0x2b;

struct Patch {
    uint32_t offset;
    uint32_t bytes;  // 2 or 4
    uint32_t added;
};

// Applies a stream to an image of 0 bytes and gives what ended up where.
std::string run(const std::vector<uint8_t>& stream, uint32_t memorySize, std::vector<uint8_t>& image) {
    // Each run starts from zeros, so a patched word holds just what the fixups added to it.
    image.assign(memorySize, 0);
    const char* bad = runtime::applyRelocations(stream.data(), uint32_t(stream.size()), image.data(),
                                                memorySize, kLoad, kSel);
    return bad ? bad : "";
}

// The cases fit this reading: swap a byte's nibbles, take the top bit as "more follows" and append
// the other seven bits, high groups first. So 0x18 0x84 becomes 0x81 0x48, which is 1 * 128 + 72 =
// 200. Deltas add up from 0, and a zero delta after a fixup makes that fixup a 16-bit selector
// instead of a 32-bit address.
TEST(Relocations, StreamsPatchTheirWords) {
    struct Case {
        std::vector<uint8_t> stream;
        std::vector<Patch> patches;
    } cases[] = {
        {{}, {}},
        {{0x10}, {{1, 4, kLoad}}},
        {{0x10, 0x00}, {{1, 2, kSel}}},
        {{0x18, 0x84}, {{200, 4, kLoad}}},
        {{0x10, 0x10}, {{1, 4, kLoad}, {2, 4, kLoad}}},
        {{0x00, 0x10}, {{0, 4, kLoad}, {1, 4, kLoad}}},
        {{0x10, 0x00, 0x00}, {{1, 2, kSel}, {1, 4, kLoad}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image;
        ASSERT_EQ(run(c.stream, 256, image), "");
        std::vector<uint8_t> want(256, 0);
        // Patches may overlap, as at offsets 1 and 2, so each one adds to what the earlier ones
        // left. word starts at 0 so that a 2-byte patch has a clear upper half.
        for (const Patch& p : c.patches) {
            uint32_t word = 0;
            std::memcpy(&word, want.data() + p.offset, p.bytes);
            word += p.added;
            std::memcpy(want.data() + p.offset, &word, p.bytes);
        }
        EXPECT_EQ(image, want) << "stream of " << c.stream.size() << " bytes, first "
                               << int(c.stream.empty() ? -1 : c.stream[0]);
    }
}

// The huge delta carries 42 bits. Cut to 32 it would be 0xFFFFFFFF, and adding the word's 4 bytes
// would wrap to 3, which looks as if it were inside the 64 bytes.
TEST(Relocations, BrokenStreamsStopWithoutTouchingOutside) {
    struct Case {
        std::vector<uint8_t> stream;
        uint32_t memorySize;
        const char* why;
    } cases[] = {
        {{0x08}, 256, "fixup stream ends inside a delta"},  // continuation bit, then nothing
        {{0x10, 0x08}, 256, "fixup stream ends inside a delta"},
        {{0xC0}, 15, "fixup outside the image memory"},        // 32-bit word at 12..15 needs 16
        {{0xE0, 0x00}, 15, "fixup outside the image memory"},  // 16-bit word at 14..15 needs 16
        {{0x8F, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7}, 64, "fixup outside the image memory"},  // huge delta
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image;
        EXPECT_EQ(run(c.stream, c.memorySize, image), c.why) << int(c.stream[0]);
    }
    std::vector<uint8_t> image;
    EXPECT_EQ(run({0xB0}, 15, image), "");  // a 32-bit word at 11..14 just fits
    // Offset 13 as a 16-bit word covers 13..14 and fits, although a 32-bit word there would need
    // 17 bytes.
    EXPECT_EQ(run({0xD0, 0x00}, 15, image), "");
}

// The size is (pages - 1) * 512 + lastPage, so (0, 3) gives 1024. It is signed and can be
// negative, which the layout reader has to refuse.
TEST(ImageLayout, StubSize) {
    EXPECT_EQ(runtime::stubSize(0x40, 1), 64);
    EXPECT_EQ(runtime::stubSize(0, 3), 1024);
    EXPECT_EQ(runtime::stubSize(-1, 0), -513);
}

std::vector<uint8_t> image(int16_t lastPage, int16_t pages, uint32_t total, uint32_t programOffset,
                           uint32_t memory, uint32_t program, uint32_t length) {
    std::vector<uint8_t> b(length, 0);
    // Writes outside the buffer are dropped, so a stub size that points past the end, or a
    // negative one turned into a huge offset, still builds an image.
    auto put16 = [&](uint32_t at, int16_t v) {
        if (at + 2 <= b.size()) std::memcpy(&b[at], &v, 2);
    };
    auto put32 = [&](uint32_t at, uint32_t v) {
        if (at + 4 <= b.size()) std::memcpy(&b[at], &v, 4);
    };
    put16(2, lastPage);
    put16(4, pages);
    uint32_t s = uint32_t(runtime::stubSize(lastPage, pages));
    put32(s + 8, total);
    put32(s + 16, programOffset);
    put32(s + 20, 4);
    put32(s + 24, memory);
    put32(s + 28, memory);
    put32(s + 32, program);
    return b;
}

TEST(ImageLayout, BadLayoutsAreNamed) {
    // The offset 0xFFFFFFF0 would wrap in 32 bits: 64 + 0xFFFFFFF0 is 48, well inside 300 bytes.
    // The stub of (-200, 0) comes to -712, and that of (0, 30) to 14848 of 500 bytes.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;  // null: sound
    } cases[] = {
        {image(64, 1, 110, 36, 200, 100, 64 + 36 + 110), nullptr},
        {image(64, 1, 110, 36, 200, 100, 64 + 36 + 109), "program or fixups outside the image"},
        {image(0, 30, 10, 36, 200, 10, 500), "stub size outside the image"},
        {image(-200, 0, 10, 36, 200, 10, 500), "stub size outside the image"},
        {image(64, 1, 100, 36, 99, 100, 300), "program larger than its memory"},
        {image(64, 1, 99, 36, 200, 100, 300), "total size below program size"},
        {image(64, 1, 10, 0xFFFFFFF0u, 200, 10, 300), "program or fixups outside the image"},
        {std::vector<uint8_t>{'M', 'Z', 0}, "no stub header"},
    };
    for (const Case& c : cases) {
        runtime::ImageLayout layout{};
        const char* why = runtime::readImageLayout(c.bytes.data(), uint32_t(c.bytes.size()), layout);
        // EXPECT_STREQ takes two null pointers as equal, which is how the sound case passes.
        EXPECT_STREQ(why, c.why) << c.bytes.size();
    }
    std::vector<uint8_t> ok = image(64, 1, 110, 36, 200, 100, 64 + 36 + 110);
    runtime::ImageLayout layout{};
    ASSERT_EQ(runtime::readImageLayout(ok.data(), uint32_t(ok.size()), layout), nullptr);
    // 64 of stub + 36 of header is 100; 100 program bytes later the stream starts at 200, and 110
    // - 100 leaves 10 for it.
    EXPECT_EQ(layout.programStart, 100u);
    EXPECT_EQ(layout.streamStart, 200u);
    EXPECT_EQ(layout.streamLength, 10u);
    EXPECT_EQ(layout.header.entryOffset, 4u);
}

}  // namespace
