#pragma once
// Watches one file for being written, replaced (renamed over, deleted and made again) or
// removed. The directory is watched, so a file that is replaced is still followed.
#include <string>

namespace platform {

bool watchFile(const std::string& path);  // false when it can't be watched (said on stderr)
bool fileChanged();                       // something happened to it since the last call
void stopWatchingFile();

}  // namespace platform
