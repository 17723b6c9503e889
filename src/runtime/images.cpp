/*
 * Turns an archive entry into a runnable program on the item stack. loadImageItem unpacks the
 * entry, checks its layout and has relocateImage build a patched copy in a block of its own, which
 * the pushed record then owns. A failure on the way is dropped with its blocks freed, and the run
 * goes on without the item.
 */
#include "runtime/images.h"

#include <algorithm>
#include <cstring>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/debug_log.h"
#include "base/part_memory.h"
#include "platform/guest/guest_memory.h"
#include "platform/image_hash.h"
#include "platform/sandbox/sandbox.h"
#include "platform/symbols/debug_files.h"
#include "runtime/image_layout.h"
#include "runtime/item_stack.h"

namespace runtime {

namespace {
void skipImage(int32_t entry, const char* why) {
    base::debugLog("Bad exe %i: %s, skipped.\n", entry, why);
    base::debugLogFlush();
}
}  // namespace

base::Block relocateImage(const uint8_t* bytes, const ImageLayout& layout, uint16_t dataSelector,
                          const char*& bad) {
    bad = nullptr;
    const ImageHeader& h = layout.header;
    base::Block image = base::allocBlock(h.memorySize);
    uint8_t* target = image ? guest::ptr(image, h.memorySize) : nullptr;
    if (!target) {
        base::freeBlock(image);
        return 0;
    }
    // The program must be in place first, since the fixups patch it there. Sizes are not checked
    // again here: layout has to be one that readImageLayout accepted.
    std::memcpy(target, bytes + layout.programStart, h.programSize);
    bad = applyRelocations(bytes + layout.streamStart, layout.streamLength, target, h.memorySize, image,
                           dataSelector);
    if (!bad) return image;
    base::freeBlock(image);
    return 0;
}

void loadImageItem(int32_t entry) {
    base::debugLog("Loading exe: %i", entry);
    base::debugLog("\n");
    base::debugLogFlush();
    base::Block unpacked = archive::unpackEntry(entry, archive::UnpackOrder::Image);
    if (!unpacked) return;
    uint32_t length = archive::unpackedLength(entry, unpacked);
    const uint8_t* bytes = guest::ptr(unpacked, length);
    ImageLayout layout{};
    const char* bad = bytes ? readImageLayout(bytes, length, layout) : "unpacked bytes unreadable";
    if (bad) {
        skipImage(entry, bad);
        base::freeBlock(unpacked);
        return;
    }
    const ImageHeader& h = layout.header;
    ImageIdentity identity{entry, h.programSize};
    if (symbols::anyDebugFiles()) {
        identity.hashed = true;
        // Hashed before relocation: fixups depend on the load address, so the patched copy could
        // hash differently from one load to the next.
        identity.imageHash = platform::imageHash(bytes + layout.programStart, h.programSize);
    }
    guest::store(guest::kInfoBlockCell, guest::kHostInfoBlock);
    base::Block image = relocateImage(bytes, layout, sandbox::kDataSelector, bad);
    // The image is a separate copy and the header lives in layout, so only bytes becomes invalid
    // here.
    base::freeBlock(unpacked);
    if (!image && !bad) base::debugLog("Virtual Alloc (for final exe memory) Failed!\n");
    base::debugLogFlush();
    if (!image) {
        if (bad) skipImage(entry, bad);
        return;
    }
    // Offsets become flat addresses: an image at 0x100000 with entryOffset 0x40 is entered at
    // 0x100040.
    ItemRecord record{kItemExecutable, image, image + h.entryOffset, image + h.stackOffset, identity};
    if (!pushItem(record)) base::freeBlock(image);
}

}  // namespace runtime
