/*
 * Reserves the part arena as one block kept in base::arenaBase, which is 0 after a failed
 * allocation or a release.
 */
#include "arena_session.h"

#include "base/part_memory.h"
#include "messages.h"
#include "platform/guest/guest_memory.h"

bool reserveArena() {
    if (!guest::init()) return false;
    base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
    // fail gives a nonzero exit code, so the comparison makes it false.
    if (!base::arenaBase) return fail("no room for the part arena") == 0;
    base::arenaReset();
    return true;
}

void releaseArena() {
    base::freeBlock(base::arenaBase);
    base::arenaBase = 0;
}
