/*
 * Finds the program's directory through its /proc link and looks for data files relative to it.
 */
#include "platform/program_files.h"

namespace platform {

std::filesystem::path programDir(std::string& why) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "/proc/self/exe: " + ec.message();
        return {};
    }
    return self.parent_path();
}

std::string installedDataFile(const std::string& name) {
    std::string why;
    const std::filesystem::path dir = programDir(why);
    if (dir.empty()) return {};
    // A program in /opt/bin gives /opt/share/korvanel/name.
    const std::filesystem::path path = (dir / ".." / "share" / "korvanel" / name).lexically_normal();
    std::error_code ec;
    // With ec passed, a failed lookup gives an empty string rather than an exception.
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}

}  // namespace platform
