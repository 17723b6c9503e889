#include "platform/sandbox/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/guest/guest_memory.h"
#include "platform/sandbox/control_block.h"

namespace sandbox {

namespace {
constexpr const char* kHelperName = "korvanel-part";

// The file type is checked because a directory can pass X_OK too.
bool isExecutable(const std::filesystem::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Only where the program itself is: a path named anywhere else (a build tree it was copied
// from, the environment) could hold a program that someone else put there, and the helper
// runs holding the guest window and the report pipe.
std::string findHelper(std::string& where) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        where = "/proc/self/exe can't be read: " + ec.message();
        return {};
    }
    const std::filesystem::path dir = self.parent_path();
    const std::filesystem::path candidates[] = {dir / kHelperName,
                                                dir / ".." / "libexec" / "korvanel" / kHelperName};
    for (const auto& candidate : candidates)
        if (isExecutable(candidate)) return candidate.lexically_normal().string();
    where = candidates[0].string() + " and " + candidates[1].lexically_normal().string() + " hold none";
    return {};
}

struct Helper {
    std::string path, missing;
};

const Helper& helper() {
    static const Helper found = [] {
        Helper h;
        h.path = findHelper(h.missing);
        return h;
    }();
    return found;
}
}  // namespace

const std::string& helperPath() { return helper().path; }

std::string helperMissing() {
    return helper().path.empty() ? "the part helper korvanel-part is missing (" + helper().missing + ")" : "";
}

namespace {
// Far above the helper's fixed descriptors, so that no dup2 of the spawn overwrites it.
int movedUp(int fd) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 16);
    // Closed even when the copy failed, so the caller owns just the returned descriptor.
    close(fd);
    return moved;
}
}  // namespace

pid_t spawnHelper(std::string& error, int& report) {
    report = -1;
    const std::string& path = helperPath();
    if (path.empty()) {
        error = helperMissing();
        return -1;
    }
    if (guest::memfd() < 0) {
        error = "no guest window";
        return -1;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("set-up report pipe: ") + std::strerror(errno);
        return -1;
    }
    const int readEnd = movedUp(ends[0]), writeEnd = movedUp(ends[1]);
    if (readEnd < 0 || writeEnd < 0) {
        error = std::string("set-up report pipe: ") + std::strerror(errno);
        if (readEnd >= 0) close(readEnd);
        if (writeEnd >= 0) close(writeEnd);
        return -1;
    }
    static_assert(SANDBOX_REPORT_FD == SANDBOX_WINDOW_FD + 1);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, guest::memfd(), SANDBOX_WINDOW_FD);
    posix_spawn_file_actions_adddup2(&files, writeEnd, SANDBOX_REPORT_FD);
    posix_spawn_file_actions_addclosefrom_np(&files, SANDBOX_REPORT_FD + 1);
    for (int fd = 0; fd < SANDBOX_WINDOW_FD; fd++) posix_spawn_file_actions_addclose(&files, fd);

    // Whatever the calling thread blocks or handles, the helper starts with defaults.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A process group of its own: Ctrl-C on the terminal is the player's to take (a recording
    // finishes its file), never the part's; the helper dies with the player all the same.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    char* argv[] = {const_cast<char*>(kHelperName), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &files, &attr, argv, envp);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    close(writeEnd);
    if (rc != 0) {
        error = path + ": " + std::strerror(rc);
        close(readEnd);
        return -1;
    }
    report = readEnd;
    return pid;
}

bool readSetupReport(int report, uint32_t& step, uint32_t& error) {
    uint32_t words[2];
    ssize_t n;
    do n = read(report, words, sizeof words);
    while (n < 0 && errno == EINTR);
    // The helper writes both words in one call, and a pipe keeps so small a write whole. No report
    // shows as 0 (pipe ended) or -1 (nothing there yet).
    if (n != ssize_t(sizeof words)) return false;
    step = words[0];
    error = words[1];
    return true;
}

}  // namespace sandbox
