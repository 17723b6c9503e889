/*
 * Copies 16-bit frames into a locked surface or a DIB section, either centred, scaled by nearest
 * pixel or doubled. Scaling works in 24.8 fixed point: a step is the frame size times 256 divided
 * by the target size, and an accumulator shifted right by 8 gives the source row or column. Rows
 * that show the same frame row are copied from the neighbour already written; others go through
 * doubleRow or through gatherRow with a cached ColumnPlan. Callers supply buffers large enough for
 * the sizes they state.
 */
#include "display/present_paths.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace display {

namespace {

// p q -> p p q q, `pairs` times, into dst and, when given, dst2 as well.
void doubleRow(const uint16_t* src, uint16_t* dst, uint16_t* dst2, int32_t pairs) {
    int32_t i = 0;
    // Four pairs are 8 source pixels, one 16-byte load, and unpacking the register with itself
    // gives the 16 doubled pixels. The scalar loop below finishes the remaining one to three
    // pairs.
    for (; i + 4 <= pairs; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
        __m128i lo = _mm_unpacklo_epi16(v, v), hi = _mm_unpackhi_epi16(v, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 8), hi);
        if (dst2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst2 + 4 * i), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst2 + 4 * i + 8), hi);
        }
    }
    src += 2 * i;
    dst += 4 * i;
    if (dst2) dst2 += 4 * i;
    for (; i < pairs; ++i, src += 2, dst += 4) {
        uint16_t quad[4] = {src[0], src[0], src[1], src[1]};
        std::memcpy(dst, quad, 8);
        if (dst2) {
            std::memcpy(dst2, quad, 8);
            dst2 += 4;
        }
    }
}

// Column c of the target shows frame column (c * step) >> 8, kept inside the frame. Built
// again only when the sizes change; rows are then gathered in blocks of 8 target pixels,
// each taken with one byte shuffle from the 16 frame pixels that start at the block's
// first column.
struct ColumnPlan {
    // The -1 matches no real target width, so the first call always builds the plan.
    int32_t targetWidth = -1, step = 0, frameWidth = 0;  // what the plan was built for
    std::vector<uint32_t> map;
    bool identity = false;
    size_t fastBlocks = 0;  // leading blocks whose 16 source pixels lie inside the row
    std::vector<uint32_t> base;
    struct Mask {
        // The alignment is needed by the aligned loads in gatherBlocks.
        alignas(16) uint8_t bytes[16];
    };
    std::vector<Mask> low, high;
};

bool haveSsse3() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}

const ColumnPlan& columnPlan(int32_t targetWidth, int32_t step, int32_t frameWidth) {
    // One plan is shared by all callers and rewritten in place, so a returned reference describes
    // its sizes only until a call with other ones. Both widths must be positive, as last would
    // otherwise wrap to a huge column.
    static ColumnPlan plan;
    if (plan.targetWidth == targetWidth && plan.step == step && plan.frameWidth == frameWidth) return plan;
    plan.targetWidth = targetWidth;
    plan.step = step;
    plan.frameWidth = frameWidth;
    plan.map.resize(size_t(targetWidth));
    uint32_t acc = 0;
    const uint32_t last = uint32_t(frameWidth - 1);
    plan.identity = step == 256 && frameWidth >= targetWidth;
    // For a 640-pixel frame on 800 columns the step is 204, so column 7 takes 1428 >> 8, which is
    // frame column 5.
    for (auto& column : plan.map) {
        column = std::min(acc >> 8, last);
        acc += uint32_t(step);
    }
    plan.fastBlocks = 0;
    // With fastBlocks at 0 the masks are not consulted, so those left from an earlier plan do no
    // harm.
    if (plan.identity || !haveSsse3()) return plan;
    const size_t blocks = size_t(targetWidth) / 8;
    plan.base.resize(blocks);
    plan.low.resize(blocks);
    plan.high.resize(blocks);
    for (size_t j = 0; j < blocks; ++j) {
        const uint32_t first = plan.map[8 * j];
        // A block qualifies if its columns span at most 16 pixels and the 16-pixel load stays
        // inside the row. With 640 pixels on 800 columns, the last block starts at column 631, and
        // 631 + 16 passes 640. Stopping at the first misfit keeps the fast blocks contiguous;
        // gatherRow does the rest one by one.
        if (plan.map[8 * j + 7] - first > 15 || first + 16 > uint32_t(frameWidth)) break;
        uint8_t* lo = plan.low[j].bytes;
        uint8_t* hi = plan.high[j].bytes;
        for (int k = 0; k < 8; ++k) {
            const uint32_t i = plan.map[8 * j + k] - first;
            // A shuffle index of 0x80 yields a zero byte, so each pixel comes from one half and
            // the OR in gatherBlocks merges them. Offset 10, for example, is blank in lo and takes
            // bytes 4 and 5 in hi.
            lo[2 * k] = i < 8 ? uint8_t(2 * i) : 0x80;
            lo[2 * k + 1] = i < 8 ? uint8_t(2 * i + 1) : 0x80;
            hi[2 * k] = i < 8 ? 0x80 : uint8_t(2 * (i - 8));
            hi[2 * k + 1] = i < 8 ? 0x80 : uint8_t(2 * (i - 8) + 1);
        }
        plan.base[j] = first;
        plan.fastBlocks = j + 1;
    }
    return plan;
}

// Compiled for SSSE3 on its own, so it may run only on a processor that has it. gatherRow ensures
// this by testing fastBlocks, which stays 0 elsewhere.
__attribute__((target("ssse3"))) void gatherBlocks(const uint16_t* src, const ColumnPlan& plan,
                                                   uint16_t* dst) {
    for (size_t j = 0; j < plan.fastBlocks; ++j) {
        const __m128i* from = reinterpret_cast<const __m128i*>(src + plan.base[j]);
        const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.low[j].bytes));
        const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.high[j].bytes));
        const __m128i v = _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(from), lo),
                                       _mm_shuffle_epi8(_mm_loadu_si128(from + 1), hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * j), v);
    }
}

void gatherRow(const uint16_t* src, const ColumnPlan& plan, uint16_t* dst) {
    const size_t n = plan.map.size();
    if (plan.identity) {
        std::memcpy(dst, src, n * 2);
        return;
    }
    if (plan.fastBlocks) gatherBlocks(src, plan, dst);
    const uint32_t* m = plan.map.data();
    for (size_t c = plan.fastBlocks * 8; c < n; ++c) dst[c] = src[m[c]];
}

// A frame row index from a signed accumulator that may have run past either end.
int32_t rowOf(int64_t acc, int32_t height) {
    // Both ends occur in fillDib. A 100-row frame in the 200-row window ends at -128, which
    // becomes row 0; a one-row frame at double size has step 0 and stays at 256, which is row 1
    // until it is limited to 0.
    if (acc < 0) return 0;
    return int32_t(std::min<int64_t>(acc >> 8, height - 1));
}

uint16_t* rowAt(const Target& t, int32_t r) { return reinterpret_cast<uint16_t*>(t.pixels + t.pitch * r); }

}  // namespace

void copyCentred(const Frame& frame, const Target& s, bool clearFirst) {
    if (clearFirst)
        for (int32_t r = 0; r < s.height; ++r) std::memset(s.pixels + s.pitch * r, 0, size_t(s.width) * 2);
    if (frame.width <= 0 || frame.height <= 0) return;
    uint32_t top = (uint32_t(s.height) - uint32_t(frame.height)) / 2;
    uint32_t columnBytes = (uint32_t(s.width) - uint32_t(frame.width)) & ~1u;
    // A frame larger than the surface made the unsigned subtraction above wrap, so its offset is
    // reset to 0 and the copy is clipped. A 320x200 frame on 640x480 gets top 140 and 320 bytes,
    // or 160 pixels, on the left.
    if (frame.height > s.height) top = 0;
    if (frame.width > s.width) columnBytes = 0;
    const size_t groupBytes = size_t(frame.width / 8) * 16;
    const size_t rowBytes = std::min(groupBytes, size_t(s.width) * 2 - columnBytes);
    const int32_t rows = std::min(frame.height, s.height - int32_t(top));
    const uint8_t* src = reinterpret_cast<const uint8_t*>(frame.pixels);
    uint8_t* dst = s.pixels + s.pitch * top + columnBytes;
    for (int32_t r = 0; r < rows; ++r, src += groupBytes, dst += s.pitch) std::memcpy(dst, src, rowBytes);
}

void scaleToSurface(const Frame& frame, const Target& s) {
    if (s.width <= 0 || s.height <= 0) return;
    // A frame of no pixels scales to nothing: the surface is cleared rather than left stale.
    if (frame.width <= 0 || frame.height <= 0) {
        for (int32_t r = 0; r < s.height; ++r) std::memset(rowAt(s, r), 0, size_t(s.width) * 2);
        return;
    }
    const int32_t yStep = frame.height * 256 / s.height;
    const int32_t xStep = frame.width * 256 / s.width;
    // Step 128 implies that the frame is at least half the surface width, so the s.width / 4 pairs
    // read by doubleRow stay inside the frame row.
    const bool doubling = xStep == 128;
    const ColumnPlan* map = doubling ? nullptr : &columnPlan(s.width, xStep, frame.width);
    const size_t rowBytes = doubling ? size_t(s.width / 4) * 8 : size_t(s.width) * 2;
    uint32_t yAcc = 0;
    int32_t previous = -1;
    for (int32_t r = 0; r < s.height; ++r, yAcc += uint32_t(yStep)) {
        const int32_t y = int32_t(std::min<uint32_t>(yAcc >> 8, uint32_t(frame.height - 1)));
        uint16_t* dst = rowAt(s, r);
        // Can't match at row 0, because previous starts at -1, so there is always a row above to
        // copy. With 200 rows on 480 the step is 106, and surface rows 0 to 2 all show frame row
        // 0.
        if (y == previous) {
            std::memcpy(dst, rowAt(s, r - 1), rowBytes);
            continue;
        }
        const uint16_t* src = frame.pixels + size_t(y) * size_t(frame.width);
        if (doubling)
            doubleRow(src, dst, nullptr, s.width / 4);
        else
            gatherRow(src, *map, dst);
        previous = y;
    }
}

void fillDib(const Frame& frame, uint16_t* dib, bool twice) {
    if (frame.width <= 0 || frame.height <= 0) return;
    const int32_t w = twice ? 640 : 320, h = twice ? 400 : 200;
    const int32_t yStep = frame.height * 256 / h;
    const int32_t xStep = frame.width * 256 / w;
    auto frameRow = [&](int32_t y) { return frame.pixels + size_t(y) * size_t(frame.width); };
    // The common 320x200 case at double size: each frame row fills two DIB rows at once. Frame row
    // 199 goes to DIB rows 0 and 1.
    if (twice && yStep == 128 && xStep == 128) {
        for (int32_t k = 0; k < 200; ++k)
            doubleRow(frameRow(std::max(frame.height - 1 - k, 0)), dib + 2 * k * w, dib + (2 * k + 1) * w,
                      160);
        return;
    }
    // Memory row 0 is the bottom of the picture: the accumulator walks the frame upwards.
    int64_t yAcc = twice ? int64_t(frame.height) * 256 : int64_t(frame.height - 1) * 256;
    // Step 256 means that the frame is at least 320 pixels wide, so a plain copy of 320 stays
    // inside its row and no column plan is needed.
    const bool rowCopy = !twice && xStep == 256;
    const ColumnPlan* map = rowCopy ? nullptr : &columnPlan(w, xStep, frame.width);
    int32_t previous = -1;
    for (int32_t r = 0; r < h; ++r) {
        if (twice) yAcc -= yStep;
        const int32_t y = rowOf(yAcc, frame.height);
        if (!twice) yAcc -= yStep;
        uint16_t* dst = dib + r * w;
        if (y == previous)
            std::memcpy(dst, dst - w, size_t(w) * 2);
        else if (rowCopy)
            std::memcpy(dst, frameRow(y), size_t(w) * 2);
        else
            gatherRow(frameRow(y), *map, dst);
        previous = y;
    }
}

}  // namespace display
