#include "archive/archive.h"

#include <cstdarg>
#include <cstring>

#include "base/part_memory.h"
#include "base/debug_log.h"
#include "base/error.h"

namespace archive {

FILE* archiveStream = nullptr;
ArchiveHeader header;
int32_t entryCount = 0;
DirectoryEntry directory[kMaxEntries];
uint8_t script[kMaxScript];
int32_t scriptLength = 0;
char windowTitle[kTitleSize];

namespace {

const char kOpenFailed[] = "Can't open KRV file!\n";
const char kSmallArenaTitle[] = " Amber Sleet";

int32_t readLe32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool seekTo(int32_t offset) { return offset >= 0 && std::fseek(archiveStream, offset, SEEK_SET) == 0; }

bool openFailed() {
    base::showError(kOpenFailed);
    base::debugLog("%s", kOpenFailed);
    base::debugLogFlush();
    return false;
}

// An archive that gives nothing to play is refused as if the file could not be opened,
// so the user sees the same box instead of an empty run.
bool refuse() {
    std::fclose(archiveStream);
    archiveStream = nullptr;
    entryCount = 0;
    scriptLength = 0;
    return openFailed();
}

bool readDirectory() {
    int32_t directoryOffset = readLe32(header.bytes + kDirectoryOffsetField);
    uint8_t countBytes[4];
    if (!seekTo(directoryOffset) || std::fread(countBytes, 1, 4, archiveStream) != 4) {
        reportBadData("No directory at offset %i.\n", directoryOffset);
        return false;
    }
    int32_t count = readLe32(countBytes);
    if (count < 1) {
        reportBadData("Directory holds %i entries; it needs at least the script.\n", count);
        return false;
    }
    if (count > kMaxEntries) {
        reportBadData("Directory holds %i entries; only the first %i are used.\n", count, kMaxEntries);
        count = kMaxEntries;
    }
    uint8_t table[kMaxEntries * kEntrySize];
    size_t got = std::fread(table, kEntrySize, size_t(count), archiveStream);
    if (got < size_t(count)) {
        reportBadData("Directory is cut short: %i of %i entries.\n", int32_t(got), count);
        if (got == 0) return false;
        count = int32_t(got);
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = table + i * kEntrySize;
        directory[i] = {readLe32(e), readLe32(e + 4), readLe32(e + 8)};
    }
    entryCount = count;
    return true;
}

void takeTitle() {
    const char* title = reinterpret_cast<const char*>(header.bytes + kTitleOffset);
    size_t length = strnlen(title, kTitleSize);
    if (length == kTitleSize) {
        reportBadData("Title has no end inside the header; cut to %i characters.\n", kTitleSize - 1);
        length = kTitleSize - 1;
    }
    std::memcpy(windowTitle, title, length);
    windowTitle[length] = '\0';
    base::arenaLimit = arenaLimitFor(windowTitle);
}

void readScript() {
    int32_t size = directory[0].storedSize;
    if (size < 0) {
        reportBadData("Script size %i is negative; the script is empty.\n", size);
        size = 0;
    } else if (size > kMaxScript) {
        reportBadData("Script is %i bytes; only the first %i are used.\n", size, kMaxScript);
        size = kMaxScript;
    }
    scriptLength = 0;
    if (size == 0) return;
    if (!seekTo(directory[0].offset)) {
        reportBadData("Script offset %i lies outside the file; the script is empty.\n", directory[0].offset);
        return;
    }
    scriptLength = int32_t(std::fread(script, 1, size_t(size), archiveStream));
    if (scriptLength < size) reportBadData("Script is cut short: %i of %i bytes.\n", scriptLength, size);
}

}  // namespace

void reportBadData(const char* format, ...) {
    char line[100];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    base::debugLog("%s", line);
    base::debugLogFlush();
    std::fprintf(stderr, "%s: %s", base::programName, line);
}

int32_t arenaLimitFor(const char* title) {
    return std::strcmp(title, kSmallArenaTitle) == 0 ? base::kArenaLimitSmall : base::kArenaLimitDefault;
}

bool openArchive(const char* path) {
    closeArchive();
    entryCount = 0;
    scriptLength = 0;
    archiveStream = std::fopen(path, "rb");
    if (!archiveStream) return openFailed();
    size_t got = std::fread(header.bytes, 1, kHeaderSize, archiveStream);
    if (got < size_t(kHeaderSize)) {
        reportBadData("Archive header is cut short: %i of %i bytes.\n", int32_t(got), kHeaderSize);
        return refuse();
    }
    if (!readDirectory()) return refuse();
    takeTitle();
    readScript();
    return true;
}

void closeArchive() {
    if (archiveStream) std::fclose(archiveStream);
    archiveStream = nullptr;
}

}  // namespace archive
