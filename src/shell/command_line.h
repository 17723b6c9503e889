#pragma once
// The command line: korvanel [OPTIONS] [ARCHIVE...], options before or after the archives.
#include <string>
#include <vector>

#include "platform/record_settings.h"

namespace shell {

struct CommandLine {
    bool runOnce = false;               // --run: play without the settings dialog, then exit
    bool exitNow = false;               // --help or --version was answered, or the usage was bad
    int exitCode = 0;                   // for exitNow
    std::vector<std::string> archives;  // one per argument, in order; the first is in archivePath
    bool record = false;                // --record FILE: play once headless into a video file
    platform::RecordSettings recording;
    int32_t soundBufferFrames = 0;  // --sound-buffer: Sound Setup's buffer for this launch; 0 not given
};

// Parses argv into the Settings flags, platform::options, drive C: and archivePath.
// Bad usage, and a recording that can't be made, print a message and give exitNow with
// exit code 2.
CommandLine parseCommandLine(int argc, char** argv);

}  // namespace shell
