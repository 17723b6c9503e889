#pragma once
// A file written whole or not at all: into a new file beside it, created exclusively and
// owner-only (so never through a link or over a file someone left there), then renamed over
// the path. Whatever the path was (a file, a link) is replaced, never written through.
#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// write fills the open file; false from it, or any failure, leaves the path as it was and
// removes the new file. why says what failed.
bool replaceFile(const std::string& path, const std::function<bool(FILE*)>& write, std::string& why);

}  // namespace platform
