#pragma once
// Runs a program to its end with some environment variables changed, and gives its exit
// status and everything it wrote to stdout and stderr, in order (or stdout alone, stderr
// left on ours).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

struct ProgramResult {
    int status = -1;  // exit code, or 128 + signal
    std::string output;
};

enum class Capture { StdoutAndStderr, StdoutOnly };

// `changes`: a value sets the variable, nullopt removes it.
inline ProgramResult runProgram(const std::vector<std::string>& args,
                                const std::map<std::string, std::optional<std::string>>& changes = {},
                                Capture capture = Capture::StdoutAndStderr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    ProgramResult r;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (capture == Capture::StdoutAndStderr) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char chunk[4096];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) r.output.append(chunk, size_t(n));
    close(fds[0]);
    if (!spawned) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace testing_support
