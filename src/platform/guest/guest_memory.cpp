/*
 * Carves one shared memfd mapping into page ranges that start on 64 KiB boundaries, and takes them
 * back. A range moves between freeRanges and usedRanges, and inUse follows the sum of the used
 * lengths. ptr() yields null until init() has succeeded; allocPages() calls init() itself.
 * Returned pages are punched out of the file, so a new range needs no clearing here.
 */
#include "platform/guest/guest_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <map>

namespace guest {

namespace {
int windowFd = -1;
uint8_t* window = nullptr;

// First-fit over page-aligned window offsets; both maps are keyed by start address.
std::map<uint32_t, uint32_t> freeRanges;
std::map<uint32_t, uint32_t> usedRanges;
uint64_t inUse = 0;

// Joins the range with a free neighbour on either side, so no two free ranges ever touch. With
// 0x10000 bytes free at 0x40010000 and at 0x40030000, adding 0x40020000 leaves one range of
// 0x30000 at 0x40010000.
void addFree(uint32_t start, uint32_t length) {
    auto next = freeRanges.lower_bound(start);
    if (next != freeRanges.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            start = prev->first;
            length += prev->second;
            freeRanges.erase(prev);
        }
    }
    if (next != freeRanges.end() && start + length == next->first) {
        length += next->second;
        freeRanges.erase(next);
    }
    freeRanges[start] = length;
}
}  // namespace

bool init() {
    if (window) return true;
    int fd = memfd_create("korvanel-guest", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("korvanel: memfd_create");
        return false;
    }
    if (ftruncate(fd, kSize) != 0) {
        std::perror("korvanel: ftruncate guest window");
        close(fd);
        return false;
    }
    void* map = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, fd, 0);
    if (map == MAP_FAILED) {
        std::perror("korvanel: mmap guest window");
        close(fd);
        return false;
    }
    // Set only once every step has worked, so a failed try leaves window null and the next call
    // starts over.
    windowFd = fd;
    window = static_cast<uint8_t*>(map);
    freeRanges.clear();
    usedRanges.clear();
    inUse = 0;
    freeRanges[kFirstBlock] = kBase + kSize - kFirstBlock;
    return true;
}

int memfd() { return windowFd; }

uint8_t* ptr(uint32_t addr, uint32_t len) {
    if (!window || addr < kBase) return nullptr;
    uint64_t offset = uint64_t(addr) - kBase;
    // The sum is taken in 64 bits, so a huge len can't wrap round and pass.
    if (offset + len > kSize) return nullptr;
    return window + offset;
}

uint32_t allocPages(uint64_t size) {
    if (!init() || size == 0 || size > kSize) return 0;
    // Rounds up to whole pages: 5000 becomes 8192. The size check above keeps the result within 32
    // bits.
    uint32_t length = uint32_t((size + kPageSize - 1) & ~uint64_t(kPageSize - 1));
    for (auto it = freeRanges.begin(); it != freeRanges.end(); ++it) {
        // The pieces below an aligned start stay free; freeing a neighbour merges them again.
        const uint32_t rangeStart = it->first;
        const uint64_t rangeEnd = uint64_t(rangeStart) + it->second;
        // If 4096 bytes are used at 0x40010000, the free range starts at 0x40011000; the next
        // block then starts at 0x40020000 and the 0xF000 bytes between stay free.
        const uint32_t start = (rangeStart + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
        if (uint64_t(start) + length > rangeEnd) continue;
        freeRanges.erase(it);
        if (start > rangeStart) freeRanges[rangeStart] = start - rangeStart;
        if (uint64_t(start) + length < rangeEnd)
            freeRanges[start + length] = uint32_t(rangeEnd - start - length);
        usedRanges[start] = length;
        inUse += length;
        return start;
    }
    return 0;
}

void freePages(uint32_t addr) {
    auto it = usedRanges.find(addr);
    // Only the first address of a range in use counts; 0, an inner address or a second free does
    // nothing.
    if (it == usedRanges.end()) return;
    uint32_t length = it->second;
    usedRanges.erase(it);
    inUse -= length;
    fallocate(windowFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(addr - kBase), length);
    addFree(addr, length);
}

uint64_t bytesInUse() { return inUse; }

void scrubFreePages() {
    for (const auto& [start, length] : freeRanges)
        fallocate(windowFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(start - kBase), length);
}

void clearBetweenRuns() {
    uint8_t* page = ptr(kBase, kPageSize);
    if (!page) return;
    uint32_t ticks = 0;
    load(kTickCounter, ticks);
    std::memset(page, 0, kPageSize);
    store(kTickCounter, ticks);
}

uint32_t rangeSize(uint32_t addr) {
    auto it = usedRanges.find(addr);
    return it == usedRanges.end() ? 0 : it->second;
}

}  // namespace guest
