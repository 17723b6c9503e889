// PLACEHOLDER for the archive work of the foundation issue. Delete this file when the
// archive container and unpacking land.
#include "archive/archive.h"
#include "archive/unpack.h"

namespace archive {

FILE* archiveStream = nullptr;
ArchiveHeader header;
int32_t entryCount = 0;
DirectoryEntry directory[kMaxEntries];
uint8_t script[kMaxScript];
int32_t scriptLength = 0;
char windowTitle[32];
uint8_t lzRing[1024];

bool openArchive(const char*) { return false; }
void closeArchive() {}
runtime::Block unpackEntry(int32_t, UnpackOrder) { return 0; }

}  // namespace archive
