#pragma once
// Temporary files that live in memory only (memfd), for a program that must write nothing
// but its output (the thumbnailer): every directory is taken as given, and nothing is swept.
#include "platform/temp_files.h"

namespace platform {

extern const TempFiles memoryFiles;

}  // namespace platform
