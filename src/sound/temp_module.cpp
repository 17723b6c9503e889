/*
 * Puts a module's bytes in a temporary file for the kit to open by path, and gives the file up
 * after the load. Writing and sweeping each ask for the directory afresh, so a sweep looks only
 * where a write would go now. A successful write must be paired with discardTemp.
 */
#include "sound/temp_module.h"

#include <cstdio>

#include "base/debug_log.h"
#include "base/error.h"
#include "platform/drive_c.h"
#include "platform/temp_files.h"
#include "platform/user_dirs.h"

namespace sound {

namespace {

// The reason goes to stderr only; the debug log gets just the failed step.
void reportFailure(const char* what, const std::string& error) {
    base::debugLog("Can't %s temporary module file.\n", what);
    std::fprintf(stderr, "%s: can't %s temporary module file: %s\n", base::programName, what, error.c_str());
}

}  // namespace

std::string tempModuleDir() {
    if (std::string tmp = platform::tmpVariable(); !tmp.empty() && platform::tempFiles().isDirectory(tmp))
        return tmp;
    return platform::driveCDir();
}

TempModule writeTempModule(const uint8_t* bytes, uint32_t count, bool (*stop)()) {
    const std::string dir = tempModuleDir();
    if (dir.empty()) {
        reportFailure("create", platform::noDriveC("no music is played"));
        return {};
    }
    platform::TempWrite written = platform::tempFiles().write(dir, bytes, count, stop);
    switch (written.result) {
        // The path is made from the descriptor, so it serves only until discardTemp.
        case platform::TempWrite::Written: return {written.fd, platform::tempFilePath(written.fd)};
        case platform::TempWrite::Stopped: return {};
        case platform::TempWrite::WriteFailed: reportFailure("write", written.error); return {};
        default: reportFailure("create", written.error); return {};
    }
}

// The reset puts fd back to -1, so a second call can't release a descriptor number reused since.
void discardTemp(TempModule& module) {
    if (!module.empty()) platform::tempFiles().release(module.fd);
    module = {};
}

int sweepTempModules() {
    const std::string dir = tempModuleDir();
    return dir.empty() ? 0 : platform::tempFiles().sweep(dir);
}

}  // namespace sound
