#pragma once
// Opening a file that the program reads whole (an archive, the settings file, a manifest):
// a FIFO put in its place would hold open() for ever, and a device or a socket is no file
// either, so the open never blocks and anything but a regular file is refused.
#include <string>

namespace platform {

// A descriptor open for reading (blocking again, close-on-exec), or -1 with `why`: errno's
// text, or what it is instead ("a folder", "a named pipe (FIFO)", "a device", "a socket").
// `error` gets errno, or 0 when it opened but is no regular file.
int openRegularFile(const std::string& path, std::string& why, int& error);

}  // namespace platform
