#pragma once
// Blocks (page-rounded, zero-filled ranges of the guest window, freed as a whole) and the
// per-run PartArena, a bump allocator over one Block. A Block is its guest address; 0 is
// no Block.
#include <cstdint>

namespace base {

using Block = uint32_t;

constexpr int32_t kArenaLimitDefault = 13631488;  // 13 MiB
constexpr int32_t kArenaLimitSmall = 6291456;     // 6 MiB, for one built-in title

// What arenaAlloc hands out for size bytes: the next page boundary strictly above it, so a
// whole number of pages gets one page more.
constexpr uint64_t nextPageAbove(uint64_t size) { return (size + 4096) & ~uint64_t(4095); }

extern Block arenaBase;
extern int64_t arenaUsed;   // failed requests included, never rolled back before a reset
extern int32_t arenaLimit;  // chosen by openArchive for each run

Block allocBlock(uint32_t size);  // logs "Korvanel memory alloc failed!" and gives 0 on failure
void freeBlock(Block block);
uint32_t arenaAlloc(uint64_t size);  // guest address, or 0 when the arena can't hold it
void arenaReset();

}  // namespace base
