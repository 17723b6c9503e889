#pragma once
// Entry unpacking: the LZ stage over the process-wide 1024-byte ring, then the
// run-length stage, into a fresh Block. Both stages are bounded by their buffers.
#include <cstdint>

#include "base/part_memory.h"

namespace archive {

constexpr uint32_t kRingSize = 1024;

// The room the run-length stream has: what arenaAlloc hands out for unpackedSize bytes.
constexpr uint32_t runBufferSize(int32_t unpackedSize) {
    return uint32_t(base::nextPageAbove(uint32_t(unpackedSize)));
}

enum class UnpackOrder {
    Image,  // the Block is taken before the stored bytes are read
    Data,   // music and pictures: after
};

// The entry's unpacked bytes in a Block of unpackedSize bytes that the caller owns, or 0
// (with a log line) when the entry can't be had; the caller then skips its item.
base::Block unpackEntry(int32_t index, UnpackOrder order);

// The length of what unpackEntry gave for the entry: its unpacked size, never more than its
// Block holds. The length check every item loader makes before it reads the bytes.
uint32_t unpackedLength(int32_t index, base::Block block);

// Shared by every stream of the process; only the write position restarts, at 1.
extern uint8_t lzRing[kRingSize];

// What a stage wrote, and why it stopped early when its input broke the format
// (problem is null for well-formed input). Neither reads past srcLen nor writes past dstLen.
struct Decoded {
    uint32_t length;
    const char* problem;
};

Decoded lzDecode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen);
Decoded rleDecode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen);

}  // namespace archive
