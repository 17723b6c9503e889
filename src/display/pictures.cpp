#include "display/pictures.h"

#include <algorithm>
#include <cstring>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/debug_log.h"
#include "display/display.h"
#include "display/present.h"

namespace display {

PixelFormat pictureFormat{};

namespace {

PictureSize readSize(base::Block block) {
    const uint8_t* h = guest::ptr(block, 12);
    return h ? readPictureSize(h) : PictureSize{0, 0};
}

// A colour of 8 bits, top-aligned, as a field of `bits` bits at `shift`; a format byte
// that a part wrote out of range gives no bits rather than an undefined shift.
uint32_t field(uint32_t c8, uint8_t bits, uint8_t shift) {
    if (bits > 8 || shift >= 16) return 0;
    return (c8 >> (8 - bits)) << shift;
}

}  // namespace

void convertPixels(uint16_t* pixels, size_t count, const PixelFormat& f) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = pixels[i];
        const uint32_t r8 = (v >> 8) & 0xF8, g8 = (v & 0x07E0) >> 3, b8 = (v & 0x001F) << 3;
        pixels[i] = uint16_t(field(r8, f.redBits, f.redShift) | field(g8, f.greenBits, f.greenShift) |
                             field(b8, f.blueBits, f.blueShift));
    }
}

base::Block loadPicture(int32_t entry) {
    base::debugLog("Loading picture file: %i", entry);
    base::debugLog("\n");
    base::debugLogFlush();
    base::Block block = archive::unpackEntry(entry, archive::UnpackOrder::Data);
    if (!block) return 0;
    const uint32_t size = archive::unpackedLength(entry, block);
    const PicturePixels px = picturePixels(readSize(block), size);
    if (px.count > 0) {
        const uint32_t n = px.held;
        if (n < uint32_t(px.count))
            base::debugLog("Picture %i holds %u of its %i pixels.\n", entry, n, px.count);
        auto* pixels = reinterpret_cast<uint16_t*>(guest::ptr(block + kPictureHeaderSize, n * 2));
        if (pixels) convertPixels(pixels, n, pictureFormat);
    }
    return block;
}

void showPicture(base::Block block) {
    const PictureSize p = readSize(block);
    switchFrame(p.width, p.height, "Initialising screen...\n");

    // The Block holds no more than the entry, and a failed mode switch leaves a frame of
    // another size: copy only what both hold.
    const uint64_t wanted = uint64_t(uint32_t(p.width)) * uint32_t(p.height) * 2;
    const uint32_t blockSize = guest::rangeSize(block);
    const uint64_t source = blockSize > kPictureHeaderSize ? blockSize - kPictureHeaderSize : 0;
    const uint64_t frame = uint64_t(uint32_t(state.frameWidth)) * uint32_t(state.frameHeight) * 2;
    const uint32_t n = uint32_t(std::min({wanted, source, frame}));
    if (n < wanted) base::debugLog("Picture of %ix%i shown in part.\n", p.width, p.height);
    const uint8_t* from = guest::ptr(block + kPictureHeaderSize, n);
    uint8_t* to = guest::ptr(currentFrameBuffer(), n);
    if (from && to && n) std::memmove(to, from, n);
    base::freeBlock(block);
    presentFrame();
}

}  // namespace display
