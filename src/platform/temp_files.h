#pragma once
// Temporary files, as the sound kit needs them for the modules it loads: owner-only, never
// through a symbolic link, and without a name from the moment they are open, so that a
// player that is killed leaves nothing behind; the file goes with its last descriptor.
// The backend or a test may install another implementation.
#include <cstdint>
#include <string>

namespace platform {

struct TempWrite {
    enum Result { Written, CreateFailed, WriteFailed, Stopped } result;
    std::string error;  // why, for CreateFailed and WriteFailed
    int fd = -1;        // Written: the file, open, for tempFilePath and release
};

struct TempFiles {
    bool (*isDirectory)(const std::string& path);
    // A new file in `dir` holding `bytes`. One that failed to write, or whose writing stop
    // ended (asked between pieces of a few MiB; null: never), is gone again.
    TempWrite (*write)(const std::string& dir, const uint8_t* bytes, uint32_t count, bool (*stop)());
    void (*release)(int fd);
    // Removes what players that died before their files lost their names left in `dir`
    // ("KRV" and a number, the user's own, older than a minute); gives how many went.
    int (*sweep)(const std::string& dir);
};

const TempFiles& tempFiles();
void setTempFiles(const TempFiles* files);  // nullptr: the file system's

// A path that opens the written file for as long as `fd` is open: /proc/self/fd/N.
std::string tempFilePath(int fd);

}  // namespace platform
