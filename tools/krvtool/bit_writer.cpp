#include "bit_writer.h"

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

void putLiteral(BitWriter& w, uint8_t byte) { putBits(w, 0x100u | byte, 9); }

void putCopy(BitWriter& w, uint32_t position, uint32_t length) {
    putBits(w, (position & 1023u) << 4 | ((length - 2) & 15u), 15);
}

void putEnd(BitWriter& w) { putBits(w, 0, 11); }
