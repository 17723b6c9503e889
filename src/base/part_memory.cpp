#include "base/part_memory.h"

#include <algorithm>

#include "base/debug_log.h"
#include "platform/guest/guest_memory.h"

namespace base {

Block arenaBase = 0;
int64_t arenaUsed = 0;
int32_t arenaLimit = kArenaLimitDefault;

Block allocBlock(uint32_t size) {
    Block block = guest::allocPages(size);
    if (!block) base::debugLog("Korvanel memory alloc failed!");
    return block;
}

void freeBlock(Block block) { guest::freePages(block); }

uint32_t arenaAlloc(uint64_t size) {
    int64_t rounded = int64_t(nextPageAbove(size));
    // Taken before the counter moves, so a piece starts where the last one ended. A request past
    // the limit leaves the counter raised, and later ones fail until the reset.
    uint32_t piece = uint32_t(arenaBase + arenaUsed);
    // Saturates far above any limit, so a part flooding the memory gate can't wrap it.
    arenaUsed = std::min(arenaUsed + rounded, int64_t(1) << 40);
    base::debugLog("Allocating %i bytes. Free: %i\n", int32_t(rounded),
                   int32_t(int64_t(arenaLimit) - arenaUsed));
    base::debugLogFlush();
    if (arenaUsed > arenaLimit || !arenaBase) {
        base::debugLog("To much mem allocated! %i\n", int32_t(rounded));
        base::debugLogFlush();
        return 0;
    }
    return piece;
}

void arenaReset() { arenaUsed = 0; }

}  // namespace base
