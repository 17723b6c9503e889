/*
 * Packs data in two passes, rleEncode then lzEncode, and stores with the result an unpackedSize
 * that leaves the run-length stream enough room.
 */
#include "pack_stages.h"
#include "archive/unpack.h"

PackedEntry packEntry(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> runs = rleEncode(data.data(), data.size());
    int32_t unpackedSize = int32_t(data.size());
    if (runs.size() > archive::runBufferSize(unpackedSize)) unpackedSize = int32_t(runs.size() - 1);
    return {lzEncode(runs.data(), runs.size()), unpackedSize};
}
