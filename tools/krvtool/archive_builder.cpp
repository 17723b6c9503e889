/*
 * Turns a manifest into the bytes of an archive: a header with the title, the script as entry 0,
 * the other entries' bytes, and a directory that stands either right after the header or at the
 * end. buildArchive lays out the data first and notes where each entry lands, then applies the
 * manifest's overrides to those records, and writes the directory last, when they are final. Input
 * that can't be read or is too large ends the build with an error that names the manifest's line;
 * what would only trouble the player gives a warning.
 */
#include "archive_builder.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "archive/archive.h"
#include "archive/unpack.h"
#include "base/part_memory.h"
#include "messages.h"
#include "pack_stages.h"
#include "platform/read_file.h"

namespace {

// Overwrites four bytes that must already exist. Shifting gives the same order on any host:
// 0x01020304 becomes 04 03 02 01.
void putLe32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

bool hexBytes(const std::string& digits, std::vector<uint8_t>& bytes) {
    if (digits.size() % 2) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        char pair[3] = {digits[i], digits[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        // strtol also takes a sign or a leading space, so "+5" would pass the test of end;
        // isxdigit turns it away. "5g" and "0x" stop at their second character and fail on end.
        if (*end || !isxdigit(uint8_t(pair[0]))) return false;
        bytes.push_back(uint8_t(v));
    }
    return true;
}

// The "%s" keeps a percent sign in the text from being read as a conversion.
void warn(const std::string& text) { ::warn("%s", text.c_str()); }

struct Stored {
    std::vector<uint8_t> bytes;
    int32_t unpackedSize;
};

bool entryBytes(const ManifestEntry& e, Stored& s, std::string& error) {
    std::vector<uint8_t> data;
    if (e.kind == "hex") {
        // For this kind the path field holds the digits themselves, and no file is read.
        if (!hexBytes(e.path, s.bytes)) {
            error = std::to_string(e.line) + ": '" + e.path + "' is not an even count of hex digits";
            return false;
        }
        s.unpackedSize = 0;
        return true;
    }
    if (!readWholeFile(e.path, data)) {
        error = std::to_string(e.line) + ": can't read '" + e.path + "'";
        return false;
    }
    // At most 1,073,741,823 bytes, so the casts of the size to int32_t below can't overflow.
    if (data.size() > size_t(INT32_MAX / 2)) {
        error = std::to_string(e.line) + ": '" + e.path + "' is too large for an archive";
        return false;
    }
    if (e.kind == "stored") {
        s.bytes = std::move(data);
        s.unpackedSize = 0;
        return true;
    }
    PackedEntry packed = packEntry(data);
    if (packed.unpackedSize != int32_t(data.size()))
        warn("entry " + std::to_string(e.index) + " hardly packs; its unpacked size is raised from " +
             std::to_string(data.size()) + " to " + std::to_string(packed.unpackedSize) +
             " bytes (zeros after the data) so the player has room for it");
    if (data.empty()) warn("entry " + std::to_string(e.index) + " is empty; the player can't unpack it");
    s.bytes = std::move(packed.stored);
    s.unpackedSize = packed.unpackedSize;
    return true;
}

int32_t arenaFor(const std::vector<uint8_t>& titleBytes) {
    // The copy supplies the terminating zero that the bytes may lack.
    std::string title(titleBytes.begin(), titleBytes.end());
    return archive::arenaLimitFor(title.c_str());
}

// The script's operations are checked on the finished archive (archive_check.h).
void warnAboutScriptSize(const Manifest& m) {
    if (m.script.size() > size_t(archive::kMaxScript))
        warn("the script has " + std::to_string(m.script.size()) + " bytes; the player reads the first 1024");
}

}  // namespace

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* in = platform::openForReading(path);  // a FIFO must not hold krvtool
    if (!in) return false;
    bytes.clear();
    uint8_t chunk[1 << 16];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, in)) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails this late is seen by the test
    // below and the partial file is removed.
    out.close();
    if (out) return true;
    std::remove(path.c_str());
    return false;
}

bool buildArchive(const Manifest& m, std::vector<uint8_t>& file, std::string& error) {
    file.assign(archive::kHeaderSize, 0);
    std::memcpy(file.data(), "KORVANEL", 8);
    std::copy(m.titleBytes.begin(), m.titleBytes.end(), file.begin() + archive::kTitleOffset);

    int32_t maxIndex = 0;
    for (const ManifestEntry& e : m.entries) maxIndex = std::max(maxIndex, e.index);
    // Counted from the highest index, not the number of entries: indexes 1 and 4 give five
    // records, 0 to 4.
    int32_t count = maxIndex + 1;
    size_t directorySize = 4 + size_t(count) * archive::kEntrySize;

    size_t directoryAt = file.size();
    // Only room for now: the offsets aren't known until the entries are in.
    if (m.directoryFirst) file.resize(file.size() + directorySize);

    std::map<int32_t, archive::DirectoryEntry> entries;
    entries[0] = {int32_t(file.size()), int32_t(m.script.size()), int32_t(m.script.size())};
    file.insert(file.end(), m.script.begin(), m.script.end());

    int32_t arenaLimit = arenaFor(m.titleBytes);
    for (const ManifestEntry& e : m.entries) {
        Stored s;
        if (!entryBytes(e, s, error)) return false;
        // Tested before the bytes go in, since the directory keeps offsets and sizes as int32_t.
        if (file.size() + s.bytes.size() > size_t(INT32_MAX)) {
            error = std::to_string(e.line) + ": the archive would pass 2 GiB";
            return false;
        }
        entries[e.index] = {int32_t(file.size()), int32_t(s.bytes.size()), s.unpackedSize};
        file.insert(file.end(), s.bytes.begin(), s.bytes.end());
        // The packed and unpacked buffers are counted together, in 64 bits: two of 1,500,000,000
        // bytes make 3,000,000,000, more than an int32_t holds.
        uint64_t arenaNeed = uint64_t(archive::runBufferSize(s.unpackedSize)) +
                             archive::runBufferSize(int32_t(s.bytes.size()));
        if (e.kind != "stored" && e.kind != "hex" && arenaNeed > uint64_t(arenaLimit))
            warn("entry " + std::to_string(e.index) + " needs " + std::to_string(arenaNeed) +
                 " bytes of arena to unpack; this title gets " + std::to_string(arenaLimit));
    }
    for (int32_t i = 1; i < count; ++i)
        if (!entries.count(i))
            warn("entry " + std::to_string(i) + " is missing; its directory record is zero");

    // Overrides change the directory record alone; the bytes in the file stay where they are, and
    // the arena warnings above went by the real sizes.
    auto apply = [&](const ManifestEntry& e) {
        archive::DirectoryEntry& d = entries[e.index];
        if (e.offset) d.offset = *e.offset;
        if (e.storedSize) d.storedSize = *e.storedSize;
        if (e.unpackedSize) d.unpackedSize = *e.unpackedSize;
    };
    for (const ManifestEntry& e : m.entries) apply(e);
    if (m.scriptEntry) apply(*m.scriptEntry);
    warnAboutScriptSize(m);

    if (!m.directoryFirst) {
        directoryAt = file.size();
        file.resize(file.size() + directorySize);
    }
    putLe32(file, archive::kDirectoryOffsetField, int32_t(directoryAt));
    // An override changes just this number: with five records and an entryCount of 9, 9 is written
    // and still five records follow.
    putLe32(file, directoryAt, m.entryCount ? *m.entryCount : count);
    for (int32_t i = 0; i < count; ++i) {
        // Looks before it reads, so a gap in the indexes gives a record of zeros.
        archive::DirectoryEntry d = entries.count(i) ? entries[i] : archive::DirectoryEntry{0, 0, 0};
        size_t at = directoryAt + 4 + size_t(i) * archive::kEntrySize;
        putLe32(file, at, d.offset);
        putLe32(file, at + 4, d.storedSize);
        putLe32(file, at + 8, d.unpackedSize);
    }
    return true;
}
