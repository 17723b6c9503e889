#pragma once
// The real program run with --record, and what it left behind.
#include <string>
#include <vector>

namespace record_test {

struct Run {
    int exitStatus = -1;  // exit code, or 128 + signal
    std::string stderrText;
};

// korvanel ARGS..., in a scratch working directory; with interruptOnceExists, SIGINT is sent
// as soon as that file appears (a recording's, at its first frame). A time limit ends a run
// that hangs.
Run runKorvanel(const std::vector<std::string>& args, const std::string& interruptOnceExists = "");
// The same with standard error on a terminal of its own; stderrText is what it showed.
Run runKorvanelOnTerminal(const std::vector<std::string>& args);

std::string sampleDemo();                          // build/demo/sample.krv
std::string syncArchive();                         // the sync test's archive
std::string scratchPath(const std::string& name);  // a fresh path in the test's own directory

}  // namespace record_test
