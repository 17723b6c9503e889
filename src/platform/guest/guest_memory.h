#pragma once
// The guest window: every byte a code part can see, one memfd of 1 GiB that the part
// sandbox maps at kBase and the player maps wherever the kernel puts it. The player
// reaches guest memory only through ptr(), which checks bounds: guest memory is
// untrusted, a part may write anything into it at any time it runs.
#include <cstdint>
#include <cstring>

namespace guest {

constexpr uint32_t kBase = 0x40000000u;  // guest address of window offset 0
constexpr uint32_t kSize = 0x40000000u;  // 1 GiB, sparse
constexpr uint32_t kPageSize = 4096;

// The fixed page: what must stay at one address for the whole process.
constexpr uint32_t kHostInfoBlock = kBase + 0x000;  // 104 bytes
constexpr uint32_t kInfoBlockCell = kBase + 0x080;  // holds kHostInfoBlock
constexpr uint32_t kTickCounter = kBase + 0x084;    // signed 32-bit
constexpr uint32_t kMusicPosition = kBase + 0x088;  // order position, row
constexpr uint32_t kControlBlock = kBase + 0x800;   // the sandbox's control block, up to 2 KiB
constexpr uint32_t kControlBlockSize = 0x800;
constexpr uint32_t kGuardPage = kBase +
                                0x1000;  // up to kFirstBlock: never handed out, unmapped in the sandbox
constexpr uint32_t kFirstBlock = kBase + 0x10000;
// Blocks start on the allocation granularity of the virtual-memory allocator parts were
// written for: code of the time could index a table at a Block's start with 16 bits.
constexpr uint32_t kBlockAlignment = 0x10000;

// Creates and maps the window once; later calls only report whether it exists.
bool init();
int memfd();  // the window's file descriptor, for the sandbox helper; -1 before init()

// Host pointer for [addr, addr + len), or null when any byte lies outside the window.
uint8_t* ptr(uint32_t addr, uint32_t len);

template <class T>
bool load(uint32_t addr, T& out) {
    const uint8_t* p = ptr(addr, sizeof(T));
    if (!p) return false;
    std::memcpy(&out, p, sizeof(T));
    return true;
}

template <class T>
bool store(uint32_t addr, const T& value) {
    uint8_t* p = ptr(addr, sizeof(T));
    if (!p) return false;
    std::memcpy(p, &value, sizeof(T));
    return true;
}

// Page-rounded, zero-filled range of the window starting at a multiple of kBlockAlignment;
// 0 when the window can't hold it (or size is 0). Freed as a whole by its first address; freed pages are
// punched out of the memfd, which gives their memory back and makes them read as zero again.
uint32_t allocPages(uint64_t size);
void freePages(uint32_t addr);
uint64_t bytesInUse();  // bytes handed out and not yet freed
// Punches every range not handed out: a part can write anywhere in the window, and what it
// left there must neither keep memory nor reach the next owner of those pages.
void scrubFreePages();
uint32_t rangeSize(uint32_t addr);  // size of the range that starts at addr, 0 if none
// Between runs nothing one archive's parts wrote may reach the next archive's. Ranges not
// handed out are already blank: the part runner scrubs them after every part, the only
// time anything writes outside a Block, and freePages punches the rest as it frees them.
// What is left is the fixed page, cleared here all but the tick counter, whose count goes
// on for the whole process.
void clearBetweenRuns();

}  // namespace guest
