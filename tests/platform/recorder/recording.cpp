/*
 * Runs the built program as a child process and returns its exit status with what it wrote to
 * standard error. Both runners prepare a descriptor for the child's stderr and hand it to
 * spawnAndWait, which closes it in the parent and polls until the child ends. A plain file is read
 * back afterwards, while a terminal is drained during the run. The child gets the directory behind
 * scratchPath as its --drive-c.
 */
#include "recording.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace record_test {

namespace fs = std::filesystem;

std::string sampleDemo() { return std::string(KORVANEL_BINARY_DIR) + "/demo/sample.krv"; }
std::string syncArchive() { return std::string(TEST_FIXTURE_DIR) + "/sync.krv"; }

namespace {
// The test's own directory, gone when the test process ends.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("korvanel-record-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
}  // namespace

std::string scratchPath(const std::string& name) {
    static const Scratch scratch;
    // Asking for the same name again deletes the file, so take the path once, before the run that
    // writes it.
    fs::remove(scratch.dir / name);
    return (scratch.dir / name).string();
}

namespace {

// Spawns the program with stderr on errFd, in a process group of its own as a shell runs a
// command; waits, sending SIGINT to the whole group as Ctrl-C on a terminal does once
// interruptOnceExists exists, and calls drain meanwhile.
Run spawnAndWait(const std::vector<std::string>& args, int errFd, const std::string& interruptOnceExists,
                 void (*drain)(int fd, std::string& out), int drainFd) {
    const std::string program = std::string(KORVANEL_BINARY_DIR) + "/src/korvanel";
    std::vector<std::string> words = {program, "--drive-c",
                                      fs::path(scratchPath("x")).parent_path().string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged until the spawn.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = -1;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 makes the child's pid its group id, which the kill(-pid) calls below rely on.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // Closed even when the spawn failed, so callers must not close it again.
    close(errFd);
    if (spawned != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    bool interrupted = false;
    int status = 0;
    for (;;) {
        // Drained on each turn, since a child writing to a full terminal buffer would block and
        // never exit.
        if (drain) drain(drainFd, run.stderrText);
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!interruptOnceExists.empty() && !interrupted && fs::exists(interruptOnceExists)) {
            kill(-pid, SIGINT);
            interrupted = true;
        }
        // The loop goes on after the kill: a later waitpid collects the child, and the status
        // becomes 128 + 9 = 137.
        if (elapsed > 240) kill(-pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Picks up what the child wrote between the last drain and its exit.
    if (drain) drain(drainFd, run.stderrText);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

void readAvailable(int fd, std::string& out) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
}

}  // namespace

Run runKorvanel(const std::vector<std::string>& args, const std::string& interruptOnceExists) {
    const std::string errPath = scratchPath("stderr.txt");
    const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run = spawnAndWait(args, fd, interruptOnceExists, nullptr, -1);
    std::ifstream in(errPath);
    std::ostringstream text;
    text << in.rdbuf();
    run.stderrText = text.str();
    return run;
}

Run runKorvanelOnTerminal(const std::vector<std::string>& args) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return Run{};
    // With a blocking master, readAvailable would wait in read and the loop would never get to
    // waitpid.
    fcntl(master, F_SETFL, O_NONBLOCK);
    Run run = spawnAndWait(args, slave, "", readAvailable, master);
    close(master);
    return run;
}

}  // namespace record_test
