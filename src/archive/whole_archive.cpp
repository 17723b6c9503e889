#include "archive/whole_archive.h"

#include <cstdio>
#include <memory>

#include "archive/archive.h"
#include "base/little_endian.h"
#include "platform/read_file.h"

namespace archive {

namespace {
struct CloseFile {
    void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string missingFromArchive(const char* path) {
    std::unique_ptr<FILE, CloseFile> file(platform::openForReading(path));
    if (!file) return "the file can't be opened";
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return "the file can't be read";
    const long size = std::ftell(file.get());
    std::rewind(file.get());
    uint8_t header[kHeaderSize];
    if (size < kHeaderSize || std::fread(header, 1, kHeaderSize, file.get()) != size_t(kHeaderSize))
        return "the header";
    const int64_t directory = int32_t(base::readLe32(header + kDirectoryOffsetField));
    uint8_t countBytes[4];
    if (directory < 0 || directory + 4 > size || std::fseek(file.get(), long(directory), SEEK_SET) != 0 ||
        std::fread(countBytes, 1, 4, file.get()) != 4)
        return "the directory";
    const int32_t count = int32_t(base::readLe32(countBytes));
    if (count < 1 || count > kMaxEntries) return "a directory of 1 to 256 entries";
    uint8_t table[kMaxEntries * kEntrySize];
    if (std::fread(table, kEntrySize, size_t(count), file.get()) != size_t(count))
        return "the directory's entries";
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = table + i * kEntrySize;
        const int64_t offset = int32_t(base::readLe32(e)), stored = int32_t(base::readLe32(e + 4));
        if (offset < 0 || stored < 0 || offset + stored > size) return "entry " + std::to_string(i);
    }
    return "";
}

}  // namespace archive
