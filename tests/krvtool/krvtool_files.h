#pragma once
// Files and programs for the kit's tests: a fresh directory outside the source tree, and
// krvtool and korvanel as an author runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace krvtool_test {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellWord;
using Result = testing_support::CommandResult;

inline const std::string kKrvtool = KORVANEL_BINARY_DIR "/tools/krvtool/krvtool";

inline Result krvtool(const std::string& args) { return runCommand(shellWord(kKrvtool) + " " + args); }

// Outside the source tree, as an author's own folder is.
struct TempDir : testing_support::TempDir {
    TempDir() : testing_support::TempDir("korvanel-krvtool") {}
};

inline void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

using testing_support::readFile;

}  // namespace krvtool_test
