#pragma once
// What a recording is asked for on the command line, and the checks made before anything runs.
#include <string>

#include "platform/options.h"

namespace platform {

enum class Container { Matroska, Mp4 };  // lossless FFV1 + FLAC, or H.264 + AAC for sharing

struct RecordSettings {
    std::string path;
    Container container = Container::Matroska;
    int fps = 60;
    int width = 1440, height = 1080;  // both 0: the size of the first picture shown
    double maxSeconds = -1;           // of recorded time; negative: until the run ends
    Aspect aspect = Aspect::FourThree;
};

constexpr int kMaxFps = 1000;
constexpr int kMaxSide = 8192;

bool parseFps(const char* text, int& fps);                  // a whole 1..kMaxFps
bool parseSize(const char* text, int& width, int& height);  // WxH, even sides, or "native"

// An empty string when the recording can start; otherwise what is wrong, for the user:
// an extension other than .mkv or .mp4, or a path that can't be written.
std::string checkRecordSettings(RecordSettings& settings);

}  // namespace platform
