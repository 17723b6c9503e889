/*
 * Packs bits into the current word and moves each full word to `bytes`, low byte first. The token
 * functions all go through putBits; finishBits comes last, as it flushes a part-filled word and
 * moves the bytes out of the writer.
 */
#include "bit_writer.h"

#include "archive/lz_tokens.h"

namespace {

void flushWord(BitWriter& w) {
    for (int shift = 0; shift < 32; shift += 8) w.bytes.push_back(uint8_t(w.word >> shift));
    w.word = 0;
    w.used = 0;
}

}  // namespace

void putBits(BitWriter& w, uint32_t value, uint32_t count) {
    for (uint32_t i = count; i-- > 0;) {
        w.word |= ((value >> i) & 1u) << (31 - w.used);
        if (++w.used == 32) flushWord(w);
    }
}

std::vector<uint8_t> finishBits(BitWriter& w) {
    if (w.used) flushWord(w);
    return std::move(w.bytes);
}

void putLiteral(BitWriter& w, uint8_t byte) { putBits(w, 0x100u | byte, archive::kLzLiteralBits); }

// The length is stored less kLzMinCopy, so the shortest copy has a zero length field.
void putCopy(BitWriter& w, uint32_t position, uint32_t length) {
    constexpr uint32_t kPositionMask = (1u << archive::kLzPositionBits) - 1;
    constexpr uint32_t kLengthMask = (1u << archive::kLzLengthBits) - 1;
    uint32_t fields = (position & kPositionMask) << archive::kLzLengthBits |
                      ((length - archive::kLzMinCopy) & kLengthMask);
    putBits(w, fields, archive::kLzCopyBits);
}

void putEnd(BitWriter& w) { putBits(w, 0, archive::kLzEndBits); }
