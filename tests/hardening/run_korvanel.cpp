/*
 * Plays one archive in the real program, as a child process, and gathers what the run left behind.
 * play() builds a throwaway directory, clears old marker files from /tmp, spawns the program and
 * waits for it. Only then does it kill and count surviving descendants, read the log and stderr,
 * and list stray files. The subreaper setting and TMP belong to the whole test process, so runs
 * must not overlap.
 */
#include "run_korvanel.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.h"

extern char** environ;

namespace hardening {

namespace fs = std::filesystem;

namespace {
using testing_support::readFile;

// The names a hostile part would create outside the run's own directory.
std::vector<std::string> tmpNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a /tmp that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& f : fs::directory_iterator("/tmp", ec))
        if (f.path().filename().string().rfind("korvanel-hostile-", 0) == 0)
            names.push_back(f.path().string());
    return names;
}

// Our children: the program's descendants that outlived it were handed to us, the subreaper.
std::vector<pid_t> children() {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "children");
        for (pid_t pid; in >> pid;) pids.push_back(pid);
    }
    return pids;
}

// Call only after the program itself has been waited for, or it would be killed and counted as a
// leftover. Zombies count too.
int reapLeftovers() {
    std::vector<pid_t> left = children();
    for (pid_t pid : left) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return int(left.size());
}
}  // namespace

PlayResult play(const std::string& archive, double maxSeconds) {
    PlayResult r;
    // Must come before the spawn: orphans then pass to this process instead of init, where
    // children() would miss them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    char dirTemplate[] = "/tmp/korvanel-hardening-XXXXXX";
    fs::path dir = mkdtemp(dirTemplate);
    fs::path driveC = dir / "c";
    fs::path frames = dir / "frames";
    // Only work is searched for stray files, so the log, the frames and stderr.txt stay outside
    // it.
    fs::path work = dir / "work";
    fs::create_directories(driveC);
    fs::create_directories(frames);
    fs::create_directories(work);
    for (const std::string& stale : tmpNames()) fs::remove(stale);

    std::string program = std::string(KORVANEL_BINARY_DIR) + "/src/korvanel";
    std::string seconds = std::to_string(maxSeconds);
    std::vector<std::string> args = {program,         "--run",         "--headless",    "--debug-log",
                                     "--drive-c",     driveC.string(), "--dump-frames", frames.string(),
                                     "--max-seconds", seconds,         archive};
    std::vector<char*> argv;
    // These pointers reach into args, which must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string errPath = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    setenv("TMP", work.c_str(), 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by signal gives a nonzero status too: SIGKILL (9) becomes 137.
        r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("TMP");

    // Comes before the reading, so no survivor is still writing.
    r.leftoverProcesses = reapLeftovers();
    r.log = readFile(driveC / "debug.txt");
    r.stderrText = readFile(errPath);
    for (const auto& f : fs::directory_iterator(frames)) r.frames += f.is_regular_file();
    for (const auto& f : fs::recursive_directory_iterator(work)) r.strayFiles.push_back(f.path().string());
    for (const std::string& name : tmpNames()) {
        r.strayFiles.push_back(name);
        fs::remove(name);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

}  // namespace hardening
