#pragma once
// Integers stored little-endian (the archive, its entries and images), read from bytes at
// any alignment, whatever the host's byte order.
#include <cstdint>

namespace base {

constexpr uint16_t readLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace base
