#pragma once
// The HostInfoBlock in the guest window's fixed page, and the pixel-format probe that
// keeps it true after every setDisplayMode.
#include <cstdint>

#include "platform/guest/guest_memory.h"

namespace display {

struct PixelFormat {
    uint8_t redShift, greenShift, blueShift;
    uint8_t redBits, greenBits, blueBits;
};

// Field addresses; the block is byte-packed and little-endian.
constexpr uint32_t kInfoFrameBuffer = guest::kHostInfoBlock + 4;
constexpr uint32_t kInfoFrameBuffer2 = guest::kHostInfoBlock + 8;
constexpr uint32_t kInfoFrameBuffer3 = guest::kHostInfoBlock + 12;
constexpr uint32_t kInfoPitch = guest::kHostInfoBlock + 34;
constexpr uint32_t kInfoWidth = guest::kHostInfoBlock + 38;
constexpr uint32_t kInfoHeight = guest::kHostInfoBlock + 42;
constexpr uint32_t kInfoPixelFormat = guest::kHostInfoBlock + 53;  // six bytes
constexpr uint32_t kHostInfoBlockSize = 104;
static_assert(guest::kHostInfoBlock + kHostInfoBlockSize <= guest::kInfoBlockCell,
              "the block ends below the cell that points at it");

// Finds the pixel format of the display now set, hands out a fresh frameWidth x
// frameHeight frame buffer (a Block; the one it replaces is freed) and writes both into
// the block.
void probePixelFormat();
// What every caller does: setDisplayMode at 16 bits, its log line (flushed), then the probe.
void switchFrame(int32_t width, int32_t height, const char* logLine);
PixelFormat currentPixelFormat();  // the six bytes as they stand in the block
bool probeFoundFormat();           // the last probe had a format to write: a window, or a surface
uint32_t currentFrameBuffer();     // the block's frameBuffer field (may be anything a part wrote)

// Counts the lowest run of one bits of mask into shift and bits; a zero mask leaves both.
void maskToField(uint32_t mask, uint8_t& shift, uint8_t& bits);

}  // namespace display
