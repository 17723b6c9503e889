/*
 * Holds the shell's process-wide values and copies an archive path in whole or not at all.
 */
#include "base/settings.h"

#include <cstring>

namespace base {

Settings settings;
char archivePath[256];
bool ddrawAvailable = false;
bool appActive = false;

bool setArchivePath(const std::string& path) {
    if (path.size() > kMaxArchivePath) return false;
    std::memcpy(archivePath, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace base
