#pragma once
// The six Settings flags and the other process-wide values of the shell.
#include <cstdint>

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

// archivePath from command-line words: joined with single blanks, every double-quote
// dropped, cut to 255 characters.
void setArchivePathFromArgs(int count, const char* const* words);

}  // namespace base
