#pragma once
// The shapes of bytes a demo's entries have, made the same on every run: code and data,
// pictures, and bytes that don't pack at all (samples, already packed data).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace unpack_shapes {

using Bytes = std::vector<uint8_t>;

inline Bytes incompressible(size_t size) {
    std::mt19937 rng(1);
    Bytes b(size);
    for (uint8_t& x : b) x = uint8_t(rng());
    return b;
}

// Text-like: words from a small vocabulary, as code and data of a demo pack.
inline Bytes codeLike(size_t size) {
    static const char* words[] = {"mov ",   "eax, ", "[ebx+4] ", "push ", "call ", "frame ",
                                  "pixel ", "\n",    "0x0000 ",  "ret ",  "loop ", "music "};
    std::mt19937 rng(2);
    std::string s;
    while (s.size() < size) s += words[rng() % 12];
    s.resize(size);
    return {s.begin(), s.end()};
}

// Long zero runs and pixel-like rows, as in a picture.
inline Bytes pictureLike(size_t size, unsigned seed = 3) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < size) {
        size_t len = 16 + rng() % 600;
        b.insert(b.end(), len, uint8_t(rng() % 4 ? 0 : rng()));
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(rng()));
    }
    b.resize(size);
    return b;
}

}  // namespace unpack_shapes
