// Executable images: the whole load through a one-entry archive (stub, header, copy,
// fixups, push), or the fixup stream alone over an exact-size heap image.
#include <cstdlib>
#include <vector>

#include "base/part_memory.h"
#include "harness.h"
#include "platform/guest/guest_memory.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/image_layout.h"
#include "runtime/images.h"
#include "runtime/item_stack.h"
#include "targets.h"

namespace fuzz {

namespace {
void loadThroughArchive(const uint8_t* image, size_t size) {
    std::vector<uint8_t> file = oneEntryArchive(image, size, {1, 1});
    useAsArchive(file.data(), file.size());
    if (!openWithArena()) return;
    runtime::itemCount = 0;
    runtime::loadImageItem(1);
    if (runtime::itemCount > 1) std::abort();
    if (runtime::itemCount == 1) {
        const runtime::ItemRecord& r = runtime::itemStack[0];
        uint32_t memory = guest::rangeSize(r.block);
        if (r.kind != runtime::kItemExecutable || !memory) std::abort();
        base::freeBlock(r.block);
        runtime::itemCount = 0;
    }
    closeWithArena();
}

// Byte 0 odd: bytes 1-2 give the image's memorySize, the rest is the stream.
void relocateOnly(const uint8_t* data, size_t size) {
    if (size < 3) return;
    std::vector<uint8_t> image(size_t(data[1]) | size_t(data[2]) << 8);
    std::vector<uint8_t> stream(data + 3, data + size);
    runtime::applyRelocations(stream.data(), uint32_t(stream.size()), image.data(), uint32_t(image.size()),
                              0x40123000u, sandbox::kDataSelector);
}
}  // namespace

int imageInput(const uint8_t* data, size_t size) {
    setUp();
    if (size < 1) return 0;
    uint64_t before = guest::bytesInUse();
    if (data[0] & 1)
        relocateOnly(data, size);
    else
        loadThroughArchive(data + 1, size - 1);
    checkGuestBalance(before, "image");
    return 0;
}

}  // namespace fuzz

KORVANEL_FUZZ_ENTRY(fuzz::imageInput)
