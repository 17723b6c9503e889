#include <algorithm>
#include <cstddef>

#include "archive/lz_tokens.h"
#include "archive/unpack.h"
#include "bit_writer.h"
#include "pack_stages.h"

namespace {

constexpr size_t kWindow = archive::kRingSize;
constexpr size_t kMinCopy = archive::kLzMinCopy;
constexpr size_t kMaxCopy = archive::kLzMaxCopy;
constexpr int kMaxChain = 256;
constexpr uint64_t kLiteralBits = archive::kLzLiteralBits;
constexpr uint64_t kCopyBits = archive::kLzCopyBits;

struct Match {
    uint16_t position;  // ring position of the source, 1 to 1023
    uint8_t length;     // 0 when there is none of at least kMinCopy bytes
};

// Longest match at every input position over a hash chain keyed by the next two bytes.
// Ring position p holds input byte k with p = (k + 1) mod 1024, so a source whose
// position would be 0 (the end token) is passed over.
std::vector<Match> findMatches(const uint8_t* data, size_t size) {
    std::vector<Match> matches(size, Match{0, 0});
    std::vector<int32_t> head(65536, -1);
    std::vector<int32_t> prev(size, -1);
    for (size_t i = 0; i + kMinCopy <= size; ++i) {
        uint32_t key = data[i] | uint32_t(data[i + 1]) << 8;
        size_t limit = std::min(kMaxCopy, size - i);
        size_t best = 0;
        int depth = 0;
        for (int32_t cand = head[key]; cand >= 0 && i - size_t(cand) <= kWindow && depth < kMaxChain;
             cand = prev[size_t(cand)], ++depth) {
            uint32_t position = uint32_t(cand + 1) % kWindow;
            if (position == 0) continue;
            size_t length = kMinCopy;
            while (length < limit && data[size_t(cand) + length] == data[i + length]) ++length;
            if (length > best) {
                best = length;
                matches[i] = Match{uint16_t(position), uint8_t(length)};
                if (best == limit) break;
            }
        }
        prev[i] = head[key];
        head[key] = int32_t(i);
    }
    return matches;
}

}  // namespace

std::vector<uint8_t> lzEncode(const uint8_t* data, size_t size) {
    std::vector<Match> matches = findMatches(data, size);
    // Cheapest encoding of the rest from every position; any prefix of a match is a match.
    std::vector<uint64_t> cost(size + 1, 0);
    std::vector<uint8_t> take(size + 1, 0);  // 0: literal, else copy length
    for (size_t i = size; i-- > 0;) {
        cost[i] = cost[i + 1] + kLiteralBits;
        // Longer copies win ties: fewer tokens decode faster.
        for (size_t length = matches[i].length; length >= kMinCopy; --length) {
            uint64_t c = cost[i + length] + kCopyBits;
            if (c < cost[i] || (c == cost[i] && !take[i])) {
                cost[i] = c;
                take[i] = uint8_t(length);
            }
        }
    }
    BitWriter w;
    w.bytes.reserve(size_t(cost[0] / 8) + 8);
    for (size_t i = 0; i < size;) {
        if (take[i]) {
            putCopy(w, matches[i].position, take[i]);
            i += take[i];
        } else {
            putLiteral(w, data[i]);
            ++i;
        }
    }
    putEnd(w);
    return finishBits(w);
}
