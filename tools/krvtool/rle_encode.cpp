/*
 * Walks the data once, turning it into repeat and literal items behind a 4-byte length that is
 * filled in last, when the size is known.
 */
#include <cstring>

#include "pack_stages.h"

namespace {

constexpr size_t kMaxItem = 128;
constexpr size_t kMinRun = 3;  // a run of 2 costs as much as its two literal bytes

size_t runAt(const uint8_t* data, size_t size, size_t i) {
    size_t r = 1;
    while (i + r < size && r < kMaxItem && data[i + r] == data[i]) ++r;
    return r;
}

}  // namespace

std::vector<uint8_t> rleEncode(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(4);
    size_t i = 0;
    while (i < size) {
        size_t run = runAt(data, size, i);
        if (run >= kMinRun) {
            // Repeat items start with 130 to 255 and literal items with 0 to 127, so the first
            // byte tells them apart.
            out.push_back(uint8_t(127 + run));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        // Literals stop where a run worth packing begins: "abcccc" becomes 1 a b, then 131 c.
        size_t start = i;
        while (i < size && i - start < kMaxItem && runAt(data, size, i) < kMinRun) ++i;
        out.push_back(uint8_t(i - start - 1));
        out.insert(out.end(), data + start, data + i);
    }
    // The length counts its own 4 bytes, so empty data gives 4.
    uint32_t length = uint32_t(out.size());
    std::memcpy(out.data(), &length, 4);
    return out;
}
