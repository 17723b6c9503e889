#pragma once
// The packer's two stages, the inverse of the player's lzDecode and rleDecode.
#include <cstddef>
#include <cstdint>
#include <vector>

// Run-length stream with its length field: runs of 3 to 128 equal bytes become one
// repeat item, everything else literal items of up to 128 bytes.
std::vector<uint8_t> rleEncode(const uint8_t* data, size_t size);

// One LZ stream ending in the end token. Copies name only ring positions this stream
// has written itself, so it decodes alike whatever earlier streams left in the ring.
// The parse is optimal for the token costs (9 bits a literal, 15 a copy).
std::vector<uint8_t> lzEncode(const uint8_t* data, size_t size);

struct PackedEntry {
    std::vector<uint8_t> stored;
    int32_t unpackedSize;  // above the data's size when the run-length stream needed room
};

// Both stages. The player gives the run-length stream only runBufferSize(unpackedSize)
// bytes, so data that hardly packs gets a larger unpackedSize (zeros after the data).
PackedEntry packEntry(const std::vector<uint8_t>& data);
