/*
 * Puts module bytes into a newly numbered file and removes it when the caller is done.
 * writeTempModule tries one name after another until the result is something other than a taken
 * name; the path it returns later goes to discardTemp.
 */
#include "sound/temp_module.h"

#include <cstdio>
#include <cstdlib>

#include "base/debug_log.h"
#include "platform/drive_c.h"
#include "platform/temp_files.h"

namespace sound {

namespace {

// Carries on across calls, so a number already tried isn't tried again in this process.
uint32_t nextNumber = 1;
constexpr int kMaxAttempts = 100000;

void reportFailure(const char* what, const std::string& path, const std::string& error) {
    base::debugLog("Can't %s temporary module file.\n", what);
    std::fprintf(stderr, "korvanel: can't %s temporary module file %s: %s\n", what, path.c_str(),
                 error.c_str());
}

}  // namespace

std::string tempModuleDir() {
    // An unset or empty TMP, or one that names no directory, falls through to drive C:.
    if (const char* tmp = std::getenv("TMP"); tmp && *tmp && platform::tempFiles().isDirectory(tmp))
        return tmp;
    return platform::driveCDir();
}

std::string writeTempModule(const uint8_t* bytes, uint32_t count, bool (*stop)()) {
    std::string dir = tempModuleDir();
    std::string path;
    // Starting as NameTaken lets the loop make its first attempt.
    platform::TempWrite written{platform::TempWrite::NameTaken, ""};
    for (int attempt = 0; attempt < kMaxAttempts && written.result == platform::TempWrite::NameTaken;
         ++attempt) {
        path = dir + "/KRV" + std::to_string(nextNumber++);
        written = platform::tempFiles().write(path, bytes, count, stop);
    }
    switch (written.result) {
        case platform::TempWrite::Written: return path;
        case platform::TempWrite::Stopped: return "";
        case platform::TempWrite::WriteFailed: reportFailure("write", path, written.error); return "";
        // Reached when all kMaxAttempts names were taken, among other failures.
        default: reportFailure("create", path, written.error); return "";
    }
}

void discardTemp(std::string& name) {
    if (!name.empty())
        if (std::string error = platform::tempFiles().remove(name); !error.empty())
            reportFailure("delete", name, error);
    // The name is forgotten even if the deletion failed, so a second call does nothing.
    name.clear();
}

}  // namespace sound
