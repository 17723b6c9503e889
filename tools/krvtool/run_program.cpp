/*
 * Starts programs with posix_spawnp, which searches PATH, and waits for them to end. One entry
 * point leaves the child's output on the terminal, the other collects it through a pipe.
 */
#include "run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// The pointers refer into argv's strings, so argv must outlive the result. The closing null marks
// the end for the child.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

int waitFor(pid_t pid) {
    int status = 0;
    // A signal handled by this process can interrupt the wait; the child still has to be
    // collected, so it tries again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, bool* missing) {
    std::vector<char*> args = cArgs(argv);
    pid_t pid;
    int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (missing) *missing = error == ENOENT;
    return error ? -1 : waitFor(pid);
}

std::string programOutput(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args = cArgs(argv);
    pid_t pid;
    int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Must precede the reading: while this process holds a write end, read would never report the
    // end of the output.
    close(out[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(out[0]);
    // Waiting comes after reading, as a child that fills the pipe blocks until someone empties it.
    if (error || waitFor(pid) != 0) return "";
    return text;
}
