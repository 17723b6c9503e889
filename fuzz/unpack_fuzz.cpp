// Both unpacking stages on exact-size heap buffers, so the sanitizer sees a byte read or
// written outside them; and unpackEntry on the same bytes as a stored entry.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/part_memory.h"
#include "base/settings.h"
#include "harness.h"
#include "platform/guest/guest_memory.h"
#include "targets.h"

namespace fuzz {

namespace {
// Byte 0 chooses the stage, bytes 1-3 the output size (up to 16 MiB), the rest is input.
constexpr size_t kPrefix = 4;

void decodeStage(bool lz, const uint8_t* src, uint32_t srcLen, uint32_t dstLen) {
    std::vector<uint8_t> srcCopy(src, src + srcLen);  // exact size: no slack to hide an overread
    std::vector<uint8_t> dst(dstLen);
    archive::Decoded d = lz ? archive::lzDecode(srcCopy.data(), srcLen, dst.data(), dstLen)
                            : archive::rleDecode(srcCopy.data(), srcLen, dst.data(), dstLen);
    if (d.length > dstLen) std::abort();
}

void unpackStoredEntry(const uint8_t* src, size_t srcLen, uint32_t unpackedSize, bool image) {
    std::vector<uint8_t> file = archiveOf({}, src, srcLen, int32_t(unpackedSize));
    useAsArchive(file.data(), file.size());
    if (!openWithArena()) return;
    base::Block b = archive::unpackEntry(1, image ? archive::UnpackOrder::Image : archive::UnpackOrder::Data);
    if (b && unpackedSize && !guest::ptr(b, unpackedSize)) std::abort();
    if (b) base::freeBlock(b);
    closeWithArena();
}
}  // namespace

int unpackInput(const uint8_t* data, size_t size) {
    setUp();
    if (size < kPrefix) return 0;
    uint64_t before = guest::bytesInUse();
    // The ring carries over between streams; clearing it keeps every input reproducible.
    std::memset(archive::lzRing, 0, sizeof archive::lzRing);
    uint32_t outLen = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16;
    const uint8_t* src = data + kPrefix;
    uint32_t srcLen = uint32_t(size - kPrefix);
    switch (data[0] % 4) {
        case 0: decodeStage(true, src, srcLen, outLen); break;
        case 1: decodeStage(false, src, srcLen, outLen); break;
        case 2: unpackStoredEntry(src, srcLen, outLen, false); break;
        case 3: unpackStoredEntry(src, srcLen, outLen, true); break;
    }
    checkGuestBalance(before, "unpack");
    return 0;
}

}  // namespace fuzz

KORVANEL_FUZZ_ENTRY(fuzz::unpackInput)
