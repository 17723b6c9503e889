#pragma once
// The program's own files, found from /proc/self/exe alone, so that nothing from outside the
// program (its environment, the directory it runs in) chooses them: beside the program in the
// build tree, or in the installed layout under its prefix (bin/, lib/korvanel/,
// libexec/korvanel/, share/korvanel/).
#include <filesystem>
#include <string>

namespace platform {

// The directory the running program is in; empty, with the reason in why, when
// /proc/self/exe can't be read.
std::filesystem::path programDir(std::string& why);

// PREFIX/share/korvanel/name when it is a regular file, else empty.
std::string installedDataFile(const std::string& name);

}  // namespace platform
