#pragma once
// Opening a file the user or an archive's script names, for reading. The portable layers
// reach the file system only through the platform; this is their way in.
#include <cstdio>
#include <string>

namespace platform {

// The file as a stdio stream opened "rb"; null with errno set when it can't be opened.
FILE* openForReading(const std::string& path);

}  // namespace platform
