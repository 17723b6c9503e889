/*
 * Keeps loaded programs and pictures in a fixed array until the script pops them. Pushing hands
 * the record's block to the stack; popping takes the newest record and either runs it as a part or
 * shows it as a picture.
 */
#include "runtime/item_stack.h"

#include "base/debug_log.h"
#include "display/pictures.h"
#include "runtime/overlay_figures.h"
#include "runtime/part_start.h"

namespace runtime {

ItemRecord itemStack[kItemStackSize];
int32_t itemCount = 0;

bool pushItem(const ItemRecord& record) {
    if (itemCount < 0 || itemCount >= kItemStackSize) {
        base::debugLog("Item stack full: item skipped.\n");
        base::debugLogFlush();
        return false;
    }
    itemStack[itemCount] = record;
    ++itemCount;
    return true;
}

void popItem() {
    if (itemCount <= 0 || itemCount > kItemStackSize) {
        base::debugLog("Item stack empty: nothing to pop.\n");
        base::debugLogFlush();
        return;
    }
    // Lowered before the part runs, so runPart logs the items still left; the record stays
    // readable in its slot.
    --itemCount;
    const ItemRecord& record = itemStack[itemCount];
    if (record.kind == kItemExecutable) {
        runPart(record);
    } else if (record.kind == kItemPicture) {
        noteFrameShown();
        display::showPicture(record.block);
    }
}

void loadPictureItem(int32_t entry) {
    const base::Block block = display::loadPicture(entry);
    if (block && !pushItem(ItemRecord{kItemPicture, block, 0, 0})) base::freeBlock(block);
}

}  // namespace runtime
