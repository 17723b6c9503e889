#pragma once
// Entry unpacking: the LZ stage over the process-wide 1024-byte ring, then the
// run-length stage, into a fresh Block. Both stages are bounded by their buffers.
#include <cstdint>

#include "runtime/part_memory.h"

namespace archive {

enum class UnpackOrder {
    Image,  // the Block is taken before the stored bytes are read
    Data,   // music and pictures: after
};

// The entry's unpacked bytes in a Block the caller owns, or 0 (with a log line) when the
// entry can't be had; the caller then skips its item.
runtime::Block unpackEntry(int32_t index, UnpackOrder order);

extern uint8_t lzRing[1024];

// Both give the number of bytes written to dst; they never read past srcLen or write past
// dstLen. ok is cleared when the input broke the format (ran out, overflowed the output).
uint32_t lzDecode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, bool* ok);
uint32_t rleDecode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen, bool* ok);

}  // namespace archive
