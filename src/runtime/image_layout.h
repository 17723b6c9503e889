#pragma once
// The layout of an executable image and its relocation stream, as pure functions over
// bytes: the player loads images with them, and krvtool checks images with the same code.
#include <cstdint>

namespace runtime {

struct ImageHeader {
    uint32_t totalSize;
    uint32_t programOffset;
    uint32_t entryOffset;
    uint32_t memorySize;
    uint32_t stackOffset;
    uint32_t programSize;
};

// Where the parts of an unpacked image lie, from its first byte.
struct ImageLayout {
    ImageHeader header;
    uint32_t programStart;
    uint32_t streamStart;
    uint32_t streamLength;
};

constexpr uint32_t kImageHeaderSize = 36;

// The DOS stub's length in bytes, where the extended header starts; the fields are signed.
int32_t stubSize(int16_t bytesInLastPage, int16_t pageCount);

// Reads the stub and the extended header of len unpacked bytes. Gives null when the
// layout is sound, else the reason, for the log.
const char* readImageLayout(const uint8_t* bytes, uint32_t len, ImageLayout& layout);

// Applies a relocation stream to image (memorySize bytes, loaded at loadAddress). Gives
// null when every fixup applied, else the reason; it stops at the first bad fixup and
// never reads past the stream or writes past memorySize.
const char* applyRelocations(const uint8_t* stream, uint32_t streamLength, uint8_t* image,
                             uint32_t memorySize, uint32_t loadAddress, uint16_t dataSelector);

}  // namespace runtime
