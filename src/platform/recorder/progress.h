#pragma once
// The progress line on a terminal, and the summary line at the end of a recording.
#include <cstdint>
#include <string>

namespace recorder {

struct Progress {
    double recordedSeconds;
    int64_t frames;
    double wallSeconds;
    int64_t bytes;
};

std::string progressText(const Progress& p);  // "0:12.3  744 frames  3.5x real time  12.3 MB"
void showProgress(const Progress& p);         // in place, only when stderr is a terminal
void showSummary(const Progress& p, const std::string& path);

}  // namespace recorder
