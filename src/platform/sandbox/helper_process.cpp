#include "platform/sandbox/helper_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/sandbox/control_block.h"
#include "platform/sandbox/guest_memory.h"

namespace sandbox {

namespace {
constexpr const char* kHelperName = "korvanel-part";

bool isExecutable(const std::filesystem::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string findHelper() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path dir = self.parent_path();
        for (const auto& candidate :
             {dir / kHelperName, dir / ".." / "libexec" / "korvanel" / kHelperName}) {
            if (isExecutable(candidate)) return candidate.lexically_normal().string();
        }
    }
    if (isExecutable(KORVANEL_PART_HELPER_BUILD_PATH)) return KORVANEL_PART_HELPER_BUILD_PATH;
    return {};
}
}  // namespace

const std::string& helperPath() {
    static const std::string path = findHelper();
    return path;
}

pid_t spawnHelper(std::string& error) {
    const std::string& path = helperPath();
    if (path.empty()) {
        error = "korvanel-part not found";
        return -1;
    }
    if (guest::memfd() < 0) {
        error = "no guest window";
        return -1;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, guest::memfd(), SANDBOX_WINDOW_FD);
    posix_spawn_file_actions_addclosefrom_np(&files, SANDBOX_WINDOW_FD + 1);
    for (int fd = 0; fd < SANDBOX_WINDOW_FD; fd++) posix_spawn_file_actions_addclose(&files, fd);

    // Whatever the calling thread blocks or handles, the helper starts with defaults.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(kHelperName), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &files, &attr, argv, envp);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        error = path + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

bool helperEnded(pid_t pid, int& status) {
    pid_t r;
    do r = waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    // ECHILD: someone set SIGCHLD to be ignored and the kernel reaped it already.
    if (r < 0 && errno == ECHILD) status = 0;
    return r == pid || (r < 0 && errno == ECHILD);
}

int endHelper(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace sandbox
