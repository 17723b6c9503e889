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

#include "support/xvfb.h"

extern char** environ;

namespace shell_test {

constexpr int kScreenW = 1024, kScreenH = 768;

inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid = -1;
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
    testing_support::XvfbServer xvfb;
    pid_t player = -1;  // the program under test, killed if it is still there
    std::filesystem::path driveC;

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert"})
            if (!onPath(tool)) FAIL() << tool << " is not installed (scripts/install-deps.sh)";
        std::string error;
        ASSERT_TRUE(xvfb.start(kScreenW, kScreenH, &error)) << error;
        setenv("DISPLAY", xvfb.display.c_str(), 1);
        char pattern[] = "/tmp/korvanel-e2e-XXXXXX";
        driveC = mkdtemp(pattern);
    }
    void TearDown() override {
        if (player > 0 && waitpid(player, nullptr, WNOHANG) == 0) {
            kill(player, SIGKILL);
            waitpid(player, nullptr, 0);
        }
        xvfb.stop();
        std::error_code ec;
        if (!driveC.empty()) std::filesystem::remove_all(driveC, ec);
    }
};

}  // namespace shell_test
