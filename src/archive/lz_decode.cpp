#include <cstring>

#include "archive/lz_tokens.h"
#include "archive/unpack.h"
#include "base/little_endian.h"

namespace archive {

uint8_t lzRing[kRingSize];

namespace {

static_assert(kRingSize == 1u << kLzPositionBits, "a copy can name every ring position");

constexpr uint32_t kMask = kRingSize - 1;
constexpr uint32_t kLengthMask = (1u << kLzLengthBits) - 1;
// How far down a field lies when its token starts at the top bit of the 64-bit buffer.
constexpr uint32_t kLiteralShift = 64 - kLzLiteralBits;
constexpr uint32_t kPositionShift = 64 - kLzEndBits;
constexpr uint32_t kLengthShift = 64 - kLzCopyBits;
const char kRanOut[] = "LZ stream runs past its stored bytes";
const char kOverflow[] = "LZ output overflows its buffer";

// A stream's bytes go straight to dst; the ring is brought up to date once at the end.
// While decoding, a ring position p holds this stream's output from `distance` bytes
// back, or, if the stream has not written that far yet, what an earlier stream left there.
uint32_t distanceBack(uint32_t written, uint32_t p) { return ((written - p) & kMask) + 1; }

void copyFromRing(uint8_t* dst, uint32_t o, uint32_t p, uint32_t n) {
    uint32_t d = distanceBack(o, p);
    uint8_t* out = dst + o;
    uint32_t j = 0;
    if (d > o) {
        uint32_t fromOld = d - o < n ? d - o : n;
        for (; j < fromOld; ++j) out[j] = lzRing[(p + j) & kMask];
    }
    const uint8_t* from = out - d;
    for (; j < n; ++j) out[j] = from[j];
}

void updateRing(const uint8_t* dst, uint32_t written) {
    uint32_t k = written > kRingSize ? written - kRingSize : 0;
    for (; k < written; ++k) lzRing[(1 + k) & kMask] = dst[k];
}

}  // namespace

Decoded lzDecode(const uint8_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstLen) {
    // Held bits sit at the top of a 64-bit buffer with zeros below; a word is added only
    // when it lies wholly inside the source, so a token that needs a missing bit fails.
    const uint8_t* next = src;
    const uint8_t* wordsEnd = src + (srcLen & ~3u);
    uint64_t bits = 0;
    uint32_t held = 0;
    uint32_t o = 0;
    const char* problem = nullptr;
    for (;;) {
        if (held <= 32 && next != wordsEnd) {
            bits |= uint64_t(base::readLe32(next)) << (32 - held);
            next += 4;
            held += 32;
        }
        // Runs of literals are the common case in data that hardly packs: three at a time.
        constexpr uint64_t kThreeFlags = 1ull << 63 | 1ull << (63 - kLzLiteralBits) |
                                         1ull << (63 - 2 * kLzLiteralBits);
        if ((bits & kThreeFlags) == kThreeFlags && held >= 3 * kLzLiteralBits && dstLen - o >= 3) {
            dst[o] = uint8_t(bits >> kLiteralShift);
            dst[o + 1] = uint8_t(bits >> (kLiteralShift - kLzLiteralBits));
            dst[o + 2] = uint8_t(bits >> (kLiteralShift - 2 * kLzLiteralBits));
            o += 3;
            bits <<= 3 * kLzLiteralBits;
            held -= 3 * kLzLiteralBits;
            continue;
        }
        if (bits >> 63) {
            if (held < kLzLiteralBits) {
                problem = kRanOut;
                break;
            }
            if (o == dstLen) {
                problem = kOverflow;
                break;
            }
            dst[o++] = uint8_t(bits >> kLiteralShift);
            bits <<= kLzLiteralBits;
            held -= kLzLiteralBits;
            continue;
        }
        if (held < kLzEndBits) {
            problem = kRanOut;
            break;
        }
        uint32_t p = uint32_t(bits >> kPositionShift) & kMask;
        if (p == 0) break;
        if (held < kLzCopyBits) {
            problem = kRanOut;
            break;
        }
        uint32_t n = (uint32_t(bits >> kLengthShift) & kLengthMask) + kLzMinCopy;
        bits <<= kLzCopyBits;
        held -= kLzCopyBits;
        if (n > dstLen - o) {
            problem = kOverflow;
            break;
        }
        uint32_t d = distanceBack(o, p);
        static_assert(kLzMaxCopy == 17, "a copy is one 16-byte move and at most one byte more");
        if (d <= o && d >= n && dstLen - o >= kLzMaxCopy) {
            // Whole 16-byte moves; bytes past n are rewritten by what follows.
            uint8_t* out = dst + o;
            uint8_t chunk[16];
            std::memcpy(chunk, out - d, 16);
            std::memcpy(out, chunk, 16);
            if (n > 16) out[16] = out[16 - int32_t(d)];
        } else {
            copyFromRing(dst, o, p, n);
        }
        o += n;
    }
    updateRing(dst, o);
    return {o, problem};
}

}  // namespace archive
