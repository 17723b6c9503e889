/*
 * Locates the part SDK by testing for its files on disk, first under the prefix worked out from
 * the running executable's own path, then at the build-tree paths from part_flags.h.
 */
#include "sdk_paths.h"

#include <filesystem>
#include <system_error>

#include "messages.h"
#include "part_flags.h"

namespace fs = std::filesystem;

namespace {

bool complete(const SdkPaths& sdk) {
    std::error_code ec;
    return fs::exists(fs::path(sdk.includeDir) / "korvanel_part.h", ec) && fs::exists(sdk.linkerScript, ec) &&
           fs::exists(sdk.runtimeLibrary, ec);
}

// Drops the file name and then its directory: /usr/bin/krvtool gives /usr. If the link can't be
// read, the path is empty and ec is set, which callers must check before relying on it.
fs::path ownPrefix(std::error_code& ec) {
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

}  // namespace

std::string installPrefix() {
    std::error_code ec;
    const fs::path prefix = ownPrefix(ec);
    if (ec || !fs::exists(prefix / "lib/cmake/Korvanel/KorvanelConfig.cmake", ec)) return "";
    return prefix.string();
}

bool findSdk(SdkPaths& sdk) {
    std::error_code ec;
    const fs::path prefix = ownPrefix(ec);
    const fs::path lib = prefix / kPartSdkLibDir;
    sdk = {(prefix / "include").string(), (lib / "part.ld").string(), (lib / "libkorvanel_part.a").string()};
    if (!ec && complete(sdk)) return true;
    sdk = {kPartSdkBuildInclude, kPartSdkBuildInclude + std::string("/part.ld"), kPartSdkBuildLibrary};
    if (complete(sdk)) return true;
    return fail(
               "the part SDK is missing: korvanel_part.h, part.ld and libkorvanel_part.a belong in %s and %s",
               (prefix / "include").c_str(), lib.c_str()) == 0;
}
