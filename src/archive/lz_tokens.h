#pragma once
// The LZ stage's tokens, read from the top bit of each stored word down. A literal is a set
// flag bit and the byte; a copy is a clear flag bit, the ring position of its source and its
// length less kLzMinCopy; a clear flag bit with ring position 0 ends the stream.
#include <cstdint>

namespace archive {

constexpr uint32_t kLzPositionBits = 10;  // addresses the whole ring
constexpr uint32_t kLzLengthBits = 4;
constexpr uint32_t kLzLiteralBits = 1 + 8;
constexpr uint32_t kLzEndBits = 1 + kLzPositionBits;
constexpr uint32_t kLzCopyBits = kLzEndBits + kLzLengthBits;
constexpr uint32_t kLzMinCopy = 2;
constexpr uint32_t kLzMaxCopy = kLzMinCopy + (1u << kLzLengthBits) - 1;

}  // namespace archive
