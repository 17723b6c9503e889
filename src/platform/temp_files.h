#pragma once
// Temporary files, as the sound kit needs them for the modules it loads: created
// exclusively, owner-only and never through a symbolic link. The backend or a test may
// install another implementation.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TempWrite {
    enum Result { Written, NameTaken, CreateFailed, WriteFailed, Stopped } result;
    std::string error;  // why, for CreateFailed and WriteFailed
};

struct TempFiles {
    bool (*isDirectory)(const std::string& path);
    // A file that didn't fail to write is left complete; one that did is removed again, and
    // so is one whose writing stop ended: asked between pieces of a few MiB (null: never).
    TempWrite (*write)(const std::string& path, const uint8_t* bytes, uint32_t count, bool (*stop)());
    std::string (*remove)(const std::string& path);  // "" when it went, else why not
    // A written file back whole; false when there is none. Null: read from the file system.
    bool (*read)(const std::string& path, std::vector<uint8_t>& bytes);
};

const TempFiles& tempFiles();
void setTempFiles(const TempFiles* files);  // nullptr: the file system's

}  // namespace platform
