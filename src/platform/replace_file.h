#pragma once
// A file written whole or not at all: into a new file beside it, made as new_file.h makes
// files that must be new (owner-only, never through a link or over anything of its name),
// then renamed over the path. Whatever the path was (a file, a link) is replaced, never
// written through.
#include <functional>
#include <string>

namespace platform {

// write fills the open file and closes it; false from it, or any failure, leaves the path as
// it was and removes the new file. why says what failed.
bool replaceFile(const std::string& path, const std::function<bool(int fd)>& write, std::string& why);

}  // namespace platform
