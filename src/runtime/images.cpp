#include "runtime/images.h"

#include <algorithm>
#include <cstring>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "platform/sandbox/guest_memory.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/item_stack.h"
#include "base/part_memory.h"
#include "base/debug_log.h"
#include "base/little_endian.h"

namespace runtime {

namespace {
void skipImage(int32_t entry, const char* why) {
    base::debugLog("Bad exe %i: %s, skipped.\n", entry, why);
    base::debugLogFlush();
}
}  // namespace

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
    if (header.totalSize < header.programSize) return "total size below program size";
    uint64_t program = uint64_t(s) + header.programOffset;
    if (program + header.totalSize > len) return "program or fixups outside the image";
    layout.programStart = uint32_t(program);
    layout.streamStart = uint32_t(program + header.programSize);
    layout.streamLength = header.totalSize - header.programSize;
    return nullptr;
}

const char* applyRelocations(const uint8_t* stream, uint32_t streamLength, uint8_t* image,
                             uint32_t memorySize, uint32_t loadAddress, uint16_t dataSelector) {
    uint64_t position = 0;
    uint32_t i = 0;
    while (i < streamLength) {
        uint64_t delta = 0;
        for (;;) {
            if (i >= streamLength) return "fixup stream ends inside a delta";
            uint8_t b = stream[i++];
            uint8_t g = uint8_t(b << 4 | b >> 4);
            delta = delta * 128 + (g & 0x7F);
            // Any longer delta already lies past the image; stop before it can overflow.
            if (delta > memorySize) return "fixup outside the image memory";
            if (!(g & 0x80)) break;
        }
        position += delta;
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

void loadImageItem(int32_t entry) {
    base::debugLog("Loading exe: %i", entry);
    base::debugLog("\n");
    base::debugLogFlush();
    base::Block unpacked = archive::unpackEntry(entry, archive::UnpackOrder::Image);
    if (!unpacked) return;
    // unpackEntry gave a base::Block, so the entry exists and its size is not negative.
    uint32_t length = std::min(uint32_t(archive::directory[entry].unpackedSize), guest::rangeSize(unpacked));
    const uint8_t* bytes = guest::ptr(unpacked, length);
    ImageLayout layout{};
    const char* bad = bytes ? readImageLayout(bytes, length, layout) : "unpacked bytes unreadable";
    if (bad) {
        skipImage(entry, bad);
        base::freeBlock(unpacked);
        return;
    }
    const ImageHeader& h = layout.header;
    guest::store(guest::kInfoBlockCell, guest::kHostInfoBlock);
    base::Block image = base::allocBlock(h.memorySize);
    if (!image) base::debugLog("Virtual Alloc (for final exe memory) Failed!\n");
    base::debugLogFlush();
    uint8_t* target = image ? guest::ptr(image, h.memorySize) : nullptr;
    if (!target) {
        base::freeBlock(unpacked);
        return;
    }
    std::memcpy(target, bytes + layout.programStart, h.programSize);
    bad = applyRelocations(bytes + layout.streamStart, layout.streamLength, target, h.memorySize,
                           image, sandbox::kDataSelector);
    base::freeBlock(unpacked);
    if (bad) {
        skipImage(entry, bad);
        base::freeBlock(image);
        return;
    }
    ItemRecord record{kItemExecutable, image, image + h.entryOffset, image + h.stackOffset};
    if (!pushItem(record)) base::freeBlock(image);
}

}  // namespace runtime
