// fuzz_make_seeds OUTDIR DIR...: seed corpora for every target from the fixtures found
// under the DIRs (archives *.krv, executable images *.img, pictures *.pic).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/settings.h"
#include "harness.h"
#include "runtime/image_layout.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {
fs::path outDir;
constexpr size_t kMaxSeed = 1 << 20;

Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A seed whose prefix and body together exceed 1 MiB is dropped silently; an existing file of the
// same name is overwritten.
void writeSeed(const char* target, const std::string& name, const Bytes& prefix, const Bytes& body) {
    if (prefix.size() + body.size() > kMaxSeed) return;
    fs::create_directories(outDir / target);
    std::ofstream out(outDir / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
    out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
}

// The four bytes unpackInput expects: the stage, then the low 24 bits of the size, low byte first.
// Size 0x012345 in mode 2 gives 02 45 23 01; higher bits are lost, so callers keep sizes below 1
// << 24 where they can.
Bytes sizePrefix(uint8_t mode, uint32_t size) {
    return {mode, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16)};
}

// The first byte picks the path in imageInput: even loads the whole image through an archive, odd
// runs the fixup stream alone. An image whose layout can't be read still gives the first kind of
// seed.
void imageSeeds(const std::string& name, const Bytes& image) {
    writeSeed("image", name, {0}, image);
    runtime::ImageLayout layout{};
    if (runtime::readImageLayout(image.data(), uint32_t(image.size()), layout)) return;
    // The prefix has two bytes for the memory size, so a larger one is held at 0xFFFF instead of
    // wrapping: 0x12345 would otherwise become 0x2345.
    uint32_t memory = layout.header.memorySize < 0xFFFF ? layout.header.memorySize : 0xFFFF;
    Bytes stream(image.begin() + layout.streamStart,
                 image.begin() + layout.streamStart + layout.streamLength);
    writeSeed("image", name + ".fixups", {1, uint8_t(memory), uint8_t(memory >> 8)}, stream);
}

void pictureSeeds(const std::string& name, const Bytes& picture) {
    writeSeed("picture", name, {0}, picture);
    // 0x09 sets bits 0 and 3, which pictureInput reads as full screen and the 555 pixel format.
    writeSeed("picture", name + ".fullscreen555", {0x09}, picture);
}

// Each stored entry for unpackEntry, and its two stages apart.
void archiveSeeds(const std::string& name, const fs::path& path, const Bytes& file) {
    writeSeed("archive", name, {}, file);
    writeSeed("run", name, {}, file);
    std::snprintf(base::archivePath, sizeof base::archivePath, "%s", path.c_str());
    if (!archive::openArchive(base::archivePath)) return;
    // Entry 0 is the script, which is stored plain, so the unpack seeds begin at entry 1.
    for (int32_t i = 1; i < archive::entryCount; ++i) {
        const archive::DirectoryEntry& e = archive::directory[i];
        // These checks come before the iterator arithmetic below, which would otherwise leave the
        // file's bytes. The unpacked size must also fit the prefix's 24 bits.
        if (e.offset < 0 || e.storedSize <= 0 || size_t(e.storedSize) > kMaxSeed || e.unpackedSize <= 0 ||
            e.unpackedSize >= (1 << 24) || size_t(e.offset) + size_t(e.storedSize) > file.size())
            continue;
        Bytes stored(file.begin() + e.offset, file.begin() + e.offset + e.storedSize);
        std::string entryName = name + "." + std::to_string(i);
        uint32_t unpacked = uint32_t(e.unpackedSize);
        writeSeed("unpack", entryName + ".entry", sizePrefix(2, unpacked), stored);
        uint32_t rleRoom = archive::runBufferSize(e.unpackedSize);
        Bytes rle(rleRoom);
        // unpackInput clears the ring before each input too, so the stream decoded here is the one
        // the target gets from the same bytes.
        std::memset(archive::lzRing, 0, sizeof archive::lzRing);
        archive::Decoded d = archive::lzDecode(stored.data(), uint32_t(stored.size()), rle.data(), rleRoom);
        writeSeed("unpack", entryName + ".lz", sizePrefix(0, rleRoom), stored);
        // Cut to what the LZ stage really produced, so the .rle seed carries no unused zeros from
        // the buffer.
        rle.resize(d.length);
        writeSeed("unpack", entryName + ".rle", sizePrefix(1, unpacked), rle);
    }
    archive::closeArchive();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUTDIR DIR...\n");
        return 2;
    }
    fuzz::setUp();
    outDir = argv[1];
    // Whatever OUTDIR held before is deleted, so it must not be a directory with anything worth
    // keeping.
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    int count = 0;
    for (int a = 2; a < argc; ++a) {
        std::error_code ec;
        if (!fs::is_directory(argv[a], ec)) continue;
        for (const auto& f : fs::recursive_directory_iterator(argv[a], ec)) {
            if (!f.is_regular_file()) continue;
            std::string ext = f.path().extension().string();
            if (ext != ".krv" && ext != ".img" && ext != ".pic") continue;
            Bytes bytes = readFile(f.path());
            // The running number keeps fixtures with equal names in different directories apart:
            // two files demo.krv become, say, demo-0.krv and demo-1.krv.
            std::string name = f.path().stem().string() + "-" + std::to_string(count++) + ext;
            if (ext == ".krv") archiveSeeds(name, f.path(), bytes);
            if (ext == ".img") imageSeeds(name, bytes);
            if (ext == ".pic") pictureSeeds(name, bytes);
        }
    }
    std::printf("fuzz seeds: %d fixtures\n", count);
    return 0;
}
