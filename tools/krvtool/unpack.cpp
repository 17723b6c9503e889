// krvtool unpack ARCHIVE INDEX [-o FILE]: an entry's bytes through the player's own unpacking.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "arena_session.h"
#include "commands.h"
#include "messages.h"
#include "platform/guest/guest_memory.h"

namespace {

// A null path means standard output, which is flushed but left open. Buffered bytes may fail to be
// written only at fclose or fflush, so that result counts too; it stands before "&& ok" so that
// the file is closed even after a short write.
int writeOut(const char* path, const uint8_t* bytes, size_t size) {
    FILE* out = path ? std::fopen(path, "wb") : stdout;
    if (!out) return fail("can't write '%s'", path);
    bool ok = std::fwrite(bytes, 1, size, out) == size;
    ok = (path ? std::fclose(out) : std::fflush(out)) == 0 && ok;
    return ok ? 0 : fail("writing '%s' failed", path ? path : "standard output");
}

}  // namespace

int unpackCommand(int argc, char** argv) {
    const char* archivePath = nullptr;
    const char* indexText = nullptr;
    const char* outPath = nullptr;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            outPath = argv[++i];
        else if (!archivePath)
            archivePath = argv[i];
        else if (!indexText)
            indexText = argv[i];
        else
            bad = true;
    }
    char* end = nullptr;
    // Base 0 takes 0x10 as 16 and 010 as 8; end then shows any leftover characters, as in 12x.
    long index = indexText ? std::strtol(indexText, &end, 0) : 0;
    if (bad || !indexText || *end || index < INT32_MIN || index > INT32_MAX) {
        return usageError("unpack");
    }
    if (!archive::openArchive(archivePath)) return 1;
    // Index 0 stands for the script, which is written straight from the open archive without
    // reserving the arena.
    if (index == 0) {
        int rc = writeOut(outPath, archive::script, size_t(archive::scriptLength));
        archive::closeArchive();
        return rc;
    }
    if (!reserveArena()) {
        archive::closeArchive();
        return 1;
    }
    base::Block block = archive::unpackEntry(int32_t(index), archive::UnpackOrder::Data);
    int rc = 1;
    if (block) {
        // The length comes from the directory, so it is read before the archive is closed.
        // Clean-up then runs backwards: block, arena, archive.
        uint32_t size = uint32_t(archive::directory[index].unpackedSize);
        rc = writeOut(outPath, guest::ptr(block, size), size);
        base::freeBlock(block);
    } else {
        fail("entry %ld can't be unpacked", index);
    }
    releaseArena();
    archive::closeArchive();
    return rc;
}
