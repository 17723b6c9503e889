#pragma once
// The archive container: 48-byte header, directory anywhere in the file, raw script.
#include <cstdint>
#include <cstdio>

namespace archive {

constexpr int32_t kMaxEntries = 256;
constexpr int32_t kMaxScript = 1024;

struct ArchiveHeader {
    uint8_t bytes[48];
};

struct DirectoryEntry {
    int32_t offset;
    int32_t storedSize;
    int32_t unpackedSize;
};

extern FILE* archiveStream;
extern ArchiveHeader header;
extern int32_t entryCount;
extern DirectoryEntry directory[kMaxEntries];
extern uint8_t script[kMaxScript];
extern int32_t scriptLength;  // entry 0's storedSize, within the script buffer
extern char windowTitle[32];

bool openArchive(const char* path);  // shows the error box itself when the file can't be opened
void closeArchive();

}  // namespace archive
