/*
 * Expands the run-length stream that the LZ stage leaves: a four-byte length that counts itself,
 * then items, each a control byte followed by one byte to repeat or by a stretch of literal bytes.
 */
#include <cstring>

#include "archive/unpack.h"
#include "base/little_endian.h"

namespace archive {

Decoded rleDecode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen) {
    if (srcLen < 4) return {0, "run-length stream is shorter than its length field"};
    int32_t length = int32_t(base::readLe32(src));
    uint32_t i = 4;
    uint32_t o = 0;
    while (int64_t(i) < length) {
        if (i >= srcLen) return {o, "run-length items run past the LZ output"};
        uint8_t c = src[i++];
        // A control byte of 130 repeats the next byte 3 times (130 - 127); one of 2 copies the
        // next 3 bytes.
        uint32_t itemEnd = c >= 128 ? i + 1 : i + c + 1u;
        uint32_t count = c >= 128 ? c - 127u : c + 1u;
        if (itemEnd > uint32_t(length)) return {o, "run-length item runs past the stream's length"};
        if (itemEnd > srcLen) return {o, "run-length items run past the LZ output"};
        if (count > dstLen - o) return {o, "run-length expansion is longer than the entry"};
        if (c >= 128)
            std::memset(dst + o, src[i], count);
        else
            std::memcpy(dst + o, src + i, count);
        o += count;
        i = itemEnd;
    }
    return {o, nullptr};
}

}  // namespace archive
