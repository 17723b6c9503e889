#pragma once
// The protocol's hex: bytes as pairs of lower-case digits, numbers without a prefix.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace gdb {

inline std::string toHex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// A number of at most 16 digits; false on anything else.
inline bool parseHex(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 16) return false;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 16);
    return *end == 0;
}

inline bool fromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2) return false;
    bytes.resize(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint64_t b = 0;
        if (!parseHex(text.substr(2 * i, 2), b)) return false;
        bytes[i] = uint8_t(b);
    }
    return true;
}

}  // namespace gdb
