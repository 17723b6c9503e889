/*
 * Reads the layout of a program image that sits behind a stub, then patches the loaded program for
 * its address. readImageLayout checks the header's sizes and finds the program and the fixup
 * stream right after it; applyRelocations walks that stream over the image in memory. Both return
 * null on success or a message saying what is wrong.
 */
#include "runtime/image_layout.h"

#include <cstring>

#include "base/little_endian.h"

namespace runtime {

// The last page counts only its used bytes: 3 pages with 144 in the last give 2 * 512 + 144 =
// 1168. A page count of 0 can give a negative size, which the caller rejects.
int32_t stubSize(int16_t bytesInLastPage, int16_t pageCount) {
    return (int32_t(pageCount) - 1) * 512 + int32_t(bytesInLastPage);
}

const char* readImageLayout(const uint8_t* bytes, uint32_t len, ImageLayout& layout) {
    if (len < 6) return "no stub header";
    int64_t s = stubSize(int16_t(base::readLe16(bytes + 2)), int16_t(base::readLe16(bytes + 4)));
    if (s < 0 || s + kImageHeaderSize > len) return "stub size outside the image";
    const uint8_t* h = bytes + s;
    ImageHeader& header = layout.header;
    header.totalSize = base::readLe32(h + 8);
    header.programOffset = base::readLe32(h + 16);
    header.entryOffset = base::readLe32(h + 20);
    header.memorySize = base::readLe32(h + 24);
    header.stackOffset = base::readLe32(h + 28);
    header.programSize = base::readLe32(h + 32);
    if (header.programSize > header.memorySize) return "program larger than its memory";
    // Keeps the stream length, total minus program size, from wrapping below zero.
    if (header.totalSize < header.programSize) return "total size below program size";
    // Summed in 64 bits, so large header values can't wrap round and pass the bounds check.
    uint64_t program = uint64_t(s) + header.programOffset;
    if (program + header.totalSize > len) return "program or fixups outside the image";
    layout.programStart = uint32_t(program);
    layout.streamStart = uint32_t(program + header.programSize);
    layout.streamLength = header.totalSize - header.programSize;
    return nullptr;
}

// Patches in place, and fixups applied before an error stay applied. The image must hold
// memorySize bytes.
const char* applyRelocations(const uint8_t* stream, uint32_t streamLength, uint8_t* image,
                             uint32_t memorySize, uint32_t loadAddress, uint16_t dataSelector) {
    uint64_t position = 0;
    uint32_t i = 0;
    while (i < streamLength) {
        uint64_t delta = 0;
        for (;;) {
            if (i >= streamLength) return "fixup stream ends inside a delta";
            uint8_t b = stream[i++];
            // The nibbles are stored swapped; once swapped back, the top bit means more follows
            // and the low seven are digits, highest first. Bytes 0x18 0x20 become 0x81 0x02, a
            // delta of 1 * 128 + 2 = 130.
            uint8_t g = uint8_t(b << 4 | b >> 4);
            delta = delta * 128 + (g & 0x7F);
            // Any longer delta already lies past the image; stop before it can overflow.
            if (delta > memorySize) return "fixup outside the image memory";
            if (!(g & 0x80)) break;
        }
        position += delta;
        // A zero byte after the delta marks a 16-bit selector fixup; otherwise the byte is left to
        // begin the next delta and the fixup is a 32-bit address. Deltas run from the start of one
        // fixup to the start of the next.
        if (i < streamLength && stream[i] == 0) {
            ++i;
            if (position + 2 > memorySize) return "fixup outside the image memory";
            uint16_t word;
            std::memcpy(&word, image + position, 2);
            word = uint16_t(word + dataSelector);
            std::memcpy(image + position, &word, 2);
        } else {
            if (position + 4 > memorySize) return "fixup outside the image memory";
            uint32_t word;
            std::memcpy(&word, image + position, 4);
            word += loadAddress;
            std::memcpy(image + position, &word, 4);
        }
    }
    return nullptr;
}

}  // namespace runtime
