/*
 * Holds each file as a byte vector in one map keyed by path, shared by the whole process; reading
 * copies the bytes out.
 */
#include "platform/headless/memory_files.h"

#include <map>

namespace platform::headless {

namespace {

std::map<std::string, std::vector<uint8_t>> files;

bool anyDirectory(const std::string&) { return true; }

TempWrite write(const std::string& path, const uint8_t* bytes, uint32_t count, bool (*)()) {
    // An existing file is never overwritten: the caller is told the name is taken.
    if (files.count(path)) return {TempWrite::NameTaken, ""};
    files[path].assign(bytes, bytes + count);
    return {TempWrite::Written, ""};
}

// An empty string means success; otherwise it is the reason.
std::string remove(const std::string& path) { return files.erase(path) ? "" : "no such file"; }

bool read(const std::string& path, std::vector<uint8_t>& bytes) {
    auto found = files.find(path);
    if (found == files.end()) return false;
    bytes = found->second;
    return true;
}

}  // namespace

const TempFiles memoryFiles{anyDirectory, write, remove, read};

}  // namespace platform::headless
