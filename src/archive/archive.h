#pragma once
// The archive container: 48-byte header, directory anywhere in the file, raw script.
#include <cstdint>
#include <cstdio>
#include <string>

namespace archive {

constexpr int32_t kMaxEntries = 256;
constexpr int32_t kMaxScript = 1024;
constexpr int32_t kHeaderSize = 48;
constexpr int32_t kTitleOffset = 8;
constexpr int32_t kTitleSize = 32;
constexpr int32_t kDirectoryOffsetField = 40;
constexpr int32_t kEntrySize = 12;

struct ArchiveHeader {
    uint8_t bytes[kHeaderSize];
};

struct DirectoryEntry {
    int32_t offset;
    int32_t storedSize;
    int32_t unpackedSize;
};

extern FILE* archiveStream;
extern ArchiveHeader header;
extern int32_t entryCount;  // 1 to kMaxEntries after a successful openArchive
extern DirectoryEntry directory[kMaxEntries];
extern uint8_t script[kMaxScript];
extern int32_t scriptLength;          // bytes of the script actually read, 0 to kMaxScript
extern char windowTitle[kTitleSize];  // always NUL-terminated

// Reads header, directory and script and sets base::arenaLimit from the title.
// Fails (error box, log line) when the file can't be opened or holds no usable directory;
// a script or directory past its buffer is cut to fit, with a log line.
bool openArchive(const char* path);
void closeArchive();

// Why openArchive would refuse the file (a sentence, as its box says it), or empty when it
// would take it; nothing is shown or logged, and no archive is left open.
std::string whyUnplayable(const char* path);

// The part arena's size for a title: smaller for one built-in title.
int32_t arenaLimitFor(const char* title);

// Logs a line about bad archive data and repeats it on stderr, where a user looks.
void reportBadData(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace archive
