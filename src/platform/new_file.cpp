/*
 * Creates files for writing without following a symbolic link at the last component. createStream
 * calls createFile, which splits the path, opens its directory and hands that descriptor and the
 * bare name to createFileAt, where a single openat refuses or creates and fstat then turns away
 * anything but a regular file. Failures come back as an fd of -1 or a null stream with a message;
 * on success the caller owns what it gets.
 */
#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string reason(int error) {
    switch (error) {
        case ELOOP: return "a symbolic link is in its place, and it is not followed";
        case EEXIST: return "something of that name is there already";
        case ENXIO: return "it is not a regular file";
        default: return std::strerror(error);
    }
}

Created failed(int error) {
    Created c;
    c.taken = error == EEXIST;
    c.error = reason(error);
    return c;
}

}  // namespace

Created createFileAt(int dirFd, const std::string& name, IfThere ifThere, unsigned mode) {
    // A slash would let the name lead out of dirFd's directory; a path ending in a slash arrives
    // here with an empty name.
    if (name.empty() || name.find('/') != std::string::npos) return failed(EINVAL);
    // O_EXCL refuses a link of that name too, dangling or not; O_NOFOLLOW covers Replace.
    // O_NONBLOCK keeps a FIFO put in the file's place from holding the open.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    flags |= ifThere == IfThere::Refuse ? O_EXCL : O_TRUNC;
    int fd;
    do fd = ::openat(dirFd, name.c_str(), flags, mode_t(mode));
    while (fd < 0 && errno == EINTR);
    struct stat st {};
    // ENXIO: a FIFO that nobody reads.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        // Set after close, which may change errno itself.
        errno = ENXIO;
    }
    if (fd < 0) return failed(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Created c;
    c.fd = fd;
    return c;
}

int openDirectory(const std::string& path, std::string& error) {
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

Created createFile(const std::string& path, IfThere ifThere, unsigned mode) {
    const size_t slash = path.rfind('/');
    // "out.txt" splits into "." and "out.txt", "/out.txt" into "/" and "out.txt", "a/b/out.txt"
    // into "a/b" and "out.txt".
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Created c;
    int dirFd = openDirectory(dir, c.error);
    if (dirFd < 0) return c;
    c = createFileAt(dirFd, name, ifThere, mode);
    ::close(dirFd);
    return c;
}

FILE* createStream(const std::string& path, IfThere ifThere, std::string& error) {
    Created c = createFile(path, ifThere);
    if (c.fd < 0) {
        error = c.error;
        return nullptr;
    }
    FILE* f = ::fdopen(c.fd, "wb");
    if (!f) {
        // Read before close can overwrite errno.
        error = std::strerror(errno);
        ::close(c.fd);
    }
    return f;
}

}  // namespace platform
