#pragma once
// An X server of the test's own (Xvfb on a free display, DISPLAY set to it) and the small
// process helpers the tests on it use.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace shell_test {

constexpr int kScreenW = 1024, kScreenH = 768;

inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int stdoutFd = -1) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

inline bool onPath(const char* program) { return !run(std::string("command -v ") + program).empty(); }

// Polls until the condition holds; a generous bound only, so a hung program fails the test.
inline bool waitUntil(const std::function<bool()>& condition, int seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

struct XvfbSession : testing::Test {
    pid_t xvfb = -1;
    pid_t player = -1;  // the program under test, killed if it is still there
    std::filesystem::path driveC;

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
        xvfb = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
                     {std::string("PATH=") + getenv("PATH")}, fds[1]);
        close(fds[1]);
        ASSERT_GT(xvfb, 0);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        char pattern[] = "/tmp/korvanel-e2e-XXXXXX";
        driveC = mkdtemp(pattern);
    }
    void TearDown() override {
        if (player > 0 && waitpid(player, nullptr, WNOHANG) == 0) {
            kill(player, SIGKILL);
            waitpid(player, nullptr, 0);
        }
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        std::error_code ec;
        if (!driveC.empty()) std::filesystem::remove_all(driveC, ec);
    }
};

}  // namespace shell_test
