#pragma once
// Opening a file the user or an archive's script names, for reading. The portable layers
// reach the file system only through the platform; this is their way in. The open never
// waits (a FIFO put in a file's place would hold open() for ever), and anything but a
// regular file (a folder, a FIFO, a device, a socket) is refused.
#include <cstdio>
#include <string>

namespace platform {

// The file as a stdio stream opened "rb"; null with errno set when it can't be opened, and
// with errno EINVAL and `kind` saying what it is ("a named pipe (FIFO)") when it is no
// regular file.
FILE* openForReading(const std::string& path, std::string* kind = nullptr);

}  // namespace platform
