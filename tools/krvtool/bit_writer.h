#pragma once
// A bit stream of 32-bit little-endian words, each filled from bit 31 down: the order
// in which the player's LZ stage reads its stored bytes.
#include <cstdint>
#include <vector>

struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t word = 0;
    uint32_t used = 0;  // bits of word already filled
};

void putBits(BitWriter& w, uint32_t value, uint32_t count);  // the low count bits, top first
std::vector<uint8_t> finishBits(BitWriter& w);               // the last word padded with zero bits

// The LZ tokens, as the player reads them.
void putLiteral(BitWriter& w, uint8_t byte);
void putCopy(BitWriter& w, uint32_t position, uint32_t length);  // position 1-1023, length 2-17
void putEnd(BitWriter& w);
