#pragma once
// The six Settings flags and the other process-wide values of the shell.
#include <cstdint>
#include <string>

namespace base {

struct Settings {
    int32_t fullscreen = 0;
    int32_t resizeToFullscreen = 0;
    int32_t runOnlyWhenActive = 0;
    int32_t doubleSize = 0;
    int32_t alwaysOnTop = 0;
    int32_t saveDebugFile = 0;
};

extern Settings settings;
extern char archivePath[256];  // at most 255 characters and a terminator
extern bool ddrawAvailable;    // a full-screen display can be had
extern bool appActive;         // written only by windowProc

constexpr size_t kMaxArchivePath = sizeof archivePath - 1;

// Puts a path into archivePath as it is; false, archivePath unchanged, when it is longer
// than kMaxArchivePath (a path cut short would name another file).
bool setArchivePath(const std::string& path);

}  // namespace base
