#include "platform/image_hash.h"

#include <cstring>

namespace platform {

// Eight bytes a step: an image is hashed as it loads, which must cost next to nothing.
uint64_t imageHash(const uint8_t* bytes, size_t size) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0xCBF29CE484222325ull ^ (size * kMultiplier);
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    if (size > at) std::memcpy(&tail, bytes + at, size - at);
    h = (h ^ tail) * kMultiplier;
    return h ^ (h >> 32);
}

}  // namespace platform
