/*
 * Splits the path into folder and name, holds the folder open, has the caller fill a new file
 * there and renames that over the name. Both steps go through the one folder descriptor, so they
 * act in the same folder even if its path changes meanwhile.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/new_file.h"

namespace platform {

bool replaceFile(const std::string& path, const std::function<bool(int fd)>& write, std::string& why) {
    // "a/b" gives "a" and "b", "/b" gives "/" and "b", "b" gives "." and "b"; "a/" leaves an empty
    // name and is refused.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        why = path + ": not a file name";
        return false;
    }
    const int dirFd = openDirectory(dir, why);
    if (dirFd < 0) {
        why = "can't write " + path + ": " + why;
        return false;
    }
    // Hidden, so that a file manager watching the folder doesn't show it while it is written.
    std::random_device random;
    std::string fresh;
    Created c;
    for (int attempt = 0; attempt < 100 && c.fd < 0; ++attempt) {
        fresh = "." + name + "." + std::to_string(random() % 1000000000u);
        c = createFileAt(dirFd, fresh, IfThere::Refuse, 0600);
        // Only a name already in use is worth another random number; success or another error ends
        // the loop.
        if (!c.taken) break;
    }
    bool ok = c.fd >= 0;
    if (!ok) why = "can't create a file beside " + path + ": " + c.error;
    if (ok && !write(c.fd)) {
        ok = false;
        why = "can't write " + path;
    }
    if (ok && ::renameat(dirFd, fresh.c_str(), dirFd, name.c_str()) != 0) {
        ok = false;
        why = "can't write " + path + ": " + std::strerror(errno);
    }
    if (!ok && c.fd >= 0) ::unlinkat(dirFd, fresh.c_str(), 0);
    ::close(dirFd);
    return ok;
}

}  // namespace platform
