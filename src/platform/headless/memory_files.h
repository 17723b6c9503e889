#pragma once
// Temporary files kept in memory, for a program that must write nothing but its output (the
// thumbnailer): every path is taken for a directory, and a file lives until it is removed.
#include "platform/temp_files.h"

namespace platform::headless {

extern const TempFiles memoryFiles;

}  // namespace platform::headless
