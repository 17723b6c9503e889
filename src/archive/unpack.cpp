/*
 * Turns a numbered archive entry into a Block of its unpacked bytes, or 0 on failure. The stored
 * bytes are read into one arena buffer, the LZ stage decodes them into a second, and the
 * run-length stage expands that into the Block. It works on the stream and directory that
 * openArchive left behind, so an archive must be open first. Both arena buffers last for one call
 * only; the Block outlives it and is the caller's to free.
 */
#include "archive/unpack.h"

#include <algorithm>

#include "archive/archive.h"
#include "base/debug_log.h"
#include "base/error.h"
#include "platform/guest/guest_memory.h"

namespace archive {

namespace {

using base::Block;

bool entryUsable(int32_t index) {
    // closeArchive clears the stream but leaves entryCount, so the index check alone would accept
    // an entry of a closed archive.
    if (!archiveStream) {
        reportBadData("No archive is open for entry %i.\n", index);
        return false;
    }
    if (index == 0) {
        reportBadData("Entry 0 is the script, not a packed entry.\n");
        return false;
    }
    if (index < 0 || index >= entryCount) {
        reportBadData("Entry %i is not in the directory (%i entries).\n", index, entryCount);
        return false;
    }
    const DirectoryEntry& e = directory[index];
    // Later code casts these fields to unsigned, where -1 would become 4294967295.
    if (e.offset < 0 || e.storedSize < 0 || e.unpackedSize < 0) {
        reportBadData("Entry %i has a negative offset or size.\n", index);
        return false;
    }
    return true;
}

Block takeBlock(int32_t index, int32_t unpackedSize) {
    Block block = base::allocBlock(uint32_t(unpackedSize));
    if (!block) {
        base::debugLog("Couldn't allocate memory for decompression!\n");
        std::fprintf(stderr, "%s: entry %i skipped: no memory for its %i bytes\n", base::programName, index,
                     unpackedSize);
    }
    return block;
}

bool readStored(int32_t index, uint8_t* stored) {
    const DirectoryEntry& e = directory[index];
    if (std::fseek(archiveStream, e.offset, SEEK_SET) != 0) {
        reportBadData("Entry %i: offset %i lies outside the file.\n", index, e.offset);
        return false;
    }
    // Seeking past the end of a file succeeds, so such an offset shows up here as a short read. An
    // entry of 0 stored bytes passes without a read.
    size_t got = e.storedSize ? std::fread(stored, 1, size_t(e.storedSize), archiveStream) : 0;
    if (got < size_t(e.storedSize)) {
        reportBadData("Entry %i is cut short: %i of %i stored bytes.\n", index, int32_t(got), e.storedSize);
        return false;
    }
    return true;
}

// Everything after the arena requests; gives the finished Block or 0. The caller empties
// the arena on every path.
Block unpackInArena(int32_t index, UnpackOrder order, uint32_t runs, uint32_t stored) {
    const DirectoryEntry& e = directory[index];
    Block block = 0;
    // Image order takes the Block before reading, so each later failure has to free it; Data order
    // takes it only after the LZ stage.
    if (order == UnpackOrder::Image) {
        if (!runs || !stored) {
            reportBadData("Entry %i skipped: no room in the arena.\n", index);
            return 0;
        }
        block = takeBlock(index, e.unpackedSize);
        if (!block) return 0;
    }
    base::debugLogFlush();
    uint32_t runsCap = runBufferSize(e.unpackedSize);
    uint8_t* runsPtr = runs ? guest::ptr(runs, runsCap) : nullptr;
    uint8_t* storedPtr = stored ? guest::ptr(stored, uint32_t(e.storedSize)) : nullptr;
    if (!runsPtr || !storedPtr) {
        if (order == UnpackOrder::Data) reportBadData("Entry %i skipped: no room in the arena.\n", index);
        base::freeBlock(block);
        return 0;
    }
    if (!readStored(index, storedPtr)) {
        base::freeBlock(block);
        return 0;
    }
    base::debugLog("Decompressing...\n");
    // The ring is updated even by a damaged stream, and a later stream may copy from it, so the
    // order in which entries are unpacked can change their output.
    Decoded first = lzDecode(storedPtr, uint32_t(e.storedSize), runsPtr, runsCap);
    if (order == UnpackOrder::Data) {
        block = takeBlock(index, e.unpackedSize);
        if (!block) return 0;
    }
    const char* problem = first.problem;
    if (!problem) {
        uint8_t* out = guest::ptr(block, uint32_t(e.unpackedSize));
        problem = out ? rleDecode(runsPtr, first.length, out, uint32_t(e.unpackedSize)).problem
                      : "its Block lies outside guest memory";
    }
    if (problem) {
        reportBadData("Entry %i is damaged: %s.\n", index, problem);
        base::freeBlock(block);
        return 0;
    }
    return block;
}

}  // namespace

Block unpackEntry(int32_t index, UnpackOrder order) {
    Block block = 0;
    if (entryUsable(index)) {
        uint32_t runs = base::arenaAlloc(uint64_t(directory[index].unpackedSize));
        uint32_t stored = base::arenaAlloc(uint64_t(directory[index].storedSize));
        block = unpackInArena(index, order, runs, stored);
    }
    // Runs for refused entries too.
    base::arenaReset();
    return block;
}

uint32_t unpackedLength(int32_t index, base::Block block) {
    // A negative size counts as 0, and a directory size of 100 over a 64-byte range gives 64. The
    // index is not checked, so it must lie within the directory.
    return std::min(uint32_t(std::max(directory[index].unpackedSize, 0)), guest::rangeSize(block));
}

}  // namespace archive
