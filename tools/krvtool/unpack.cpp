// krvtool unpack ARCHIVE INDEX [-o FILE]: an entry's bytes through the player's own unpacking.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "commands.h"
#include "platform/sandbox/guest_memory.h"
#include "base/part_memory.h"

namespace {

int writeOut(const char* path, const uint8_t* bytes, size_t size) {
    FILE* out = path ? std::fopen(path, "wb") : stdout;
    if (!out) {
        std::fprintf(stderr, "krvtool unpack: can't write '%s'\n", path);
        return 1;
    }
    bool ok = std::fwrite(bytes, 1, size, out) == size;
    ok = (path ? std::fclose(out) : std::fflush(out)) == 0 && ok;
    if (!ok) std::fprintf(stderr, "krvtool unpack: writing failed\n");
    return ok ? 0 : 1;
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
    long index = indexText ? std::strtol(indexText, &end, 0) : 0;
    if (bad || !indexText || *end || index < INT32_MIN || index > INT32_MAX) {
        std::fprintf(stderr, "Usage: krvtool unpack ARCHIVE INDEX [-o FILE]\n");
        return 2;
    }
    if (!archive::openArchive(archivePath)) return 1;
    if (index == 0) {
        int rc = writeOut(outPath, archive::script, size_t(archive::scriptLength));
        archive::closeArchive();
        return rc;
    }
    if (!guest::init()) return 1;
    base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
    if (!base::arenaBase) {
        std::fprintf(stderr, "krvtool unpack: no room for the part arena\n");
        return 1;
    }
    base::arenaReset();
    base::Block block = archive::unpackEntry(int32_t(index), archive::UnpackOrder::Data);
    int rc = 1;
    if (block) {
        uint32_t size = uint32_t(archive::directory[index].unpackedSize);
        rc = writeOut(outPath, guest::ptr(block, size), size);
        base::freeBlock(block);
    } else {
        std::fprintf(stderr, "krvtool unpack: entry %ld can't be unpacked\n", index);
    }
    base::freeBlock(base::arenaBase);
    base::arenaBase = 0;
    archive::closeArchive();
    return rc;
}
