#pragma once
// A recorded file read back with FFmpeg's libraries: its streams and every decoded frame.
#include <cstdint>
#include <string>
#include <vector>

namespace record_test {

struct MediaFile {
    bool opened = false;
    bool decodeErrors = false;
    std::string videoCodec, audioCodec;
    int width = 0, height = 0;
    double fps = 0;                      // the video stream's average frame rate
    double duration = 0;                 // the container's, in seconds
    std::vector<uint64_t> frameSums;     // a checksum of each decoded picture
    std::vector<double> frameTimes;      // seconds
    std::vector<double> frameLightness;  // 0 black .. 1 white
    int sampleRate = 0;
    std::vector<float> sound;  // decoded, left and right averaged
};

MediaFile readMedia(const std::string& path);

}  // namespace record_test
