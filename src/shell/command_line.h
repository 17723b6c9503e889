#pragma once
// The command line: korvanel [OPTIONS] [ARCHIVE...]

namespace shell {

struct CommandLine {
    bool runOnce = false;  // --run: play once without the settings dialog, then exit
    bool exitNow = false;  // --help or --version was answered
    int exitCode = 0;      // for exitNow
};

// Parses argv into the Settings flags, platform::options, drive C: and archivePath.
// Bad usage prints a message and gives exitNow with exit code 2.
CommandLine parseCommandLine(int argc, char** argv);

}  // namespace shell
