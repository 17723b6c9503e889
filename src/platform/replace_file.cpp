#include "platform/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {

bool replaceFile(const std::string& path, const std::function<bool(FILE*)>& write, std::string& why) {
    const std::filesystem::path target(path);
    if (!target.has_filename()) {
        why = path + ": not a file name";
        return false;
    }
    // Hidden, so that a file manager watching the folder doesn't show it while it is written.
    const std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "can't create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    FILE* file = fdopen(fd, "wb");
    bool ok = file && write(file);
    int err = errno;
    if (!file)
        ::close(fd);
    else if (std::fclose(file) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        why = "can't write " + path + (err ? std::string(": ") + std::strerror(err) : std::string());
    }
    return ok;
}

}  // namespace platform
