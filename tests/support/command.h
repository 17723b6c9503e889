#pragma once
// Runs a command line of a test through the shell, with stderr joined to stdout.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace testing_support {

struct CommandResult {
    int status;  // the exit status; -1 when it did not exit
    std::string out;
};

inline CommandResult runCommand(const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    CommandResult r{-1, {}};
    if (!p) return r;
    std::array<char, 4096> chunk;
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), p)) r.out.append(chunk.data(), n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A path as one shell word; test paths hold no single quote.
inline std::string shellWord(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace testing_support
