#pragma once
// A scratch directory for a test, and the commands it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace package_test {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::shellWord;
using Result = testing_support::CommandResult;

struct Scratch : testing_support::TempDir {
    Scratch() : testing_support::TempDir("korvanel-package") {}
};

}  // namespace package_test
