#pragma once
// The command line: korvanel [OPTIONS] [ARCHIVE...], options before or after the archives.
#include <string>
#include <vector>

namespace shell {

struct CommandLine {
    bool runOnce = false;  // --run: play without the settings dialog, then exit
    bool exitNow = false;  // --help or --version was answered, or the usage was bad
    int exitCode = 0;      // for exitNow
    std::vector<std::string> archives;  // one per argument, in order; the first is in archivePath
};

// Parses argv into the Settings flags, platform::options, drive C: and archivePath.
// Bad usage prints a message and gives exitNow with exit code 2.
CommandLine parseCommandLine(int argc, char** argv);

}  // namespace shell
