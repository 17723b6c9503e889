#pragma once
// Runs a program with an argument vector, never through a shell: file names and flags reach
// it as they are.
#include <string>
#include <vector>

// The exit status; -1 when it could not be started (then `missing` says whether it is not
// installed) or ended by a signal.
int runProgram(const std::vector<std::string>& argv, bool* missing = nullptr);

// Its standard output, or "" when it failed.
std::string programOutput(const std::vector<std::string>& argv);
