#pragma once
// The player's own output, rendered offline as the sound kit renders it, and where it lies
// in a capture.
#include <cstdint>
#include <string>
#include <vector>

namespace sync_bench {

struct Render {
    std::vector<float> mono;
    int64_t rowFrame = -1;  // the first frame of the target row, -1 when never reached
    // Where the flipping part's colour changes (sync_colour.h): the first frame of the row
    // that changes it, and whether it is lit from there.
    std::vector<std::pair<int64_t, bool>> flips;
};

// Renders `seconds` of the module at `rate` and finds where order/row starts.
bool renderModule(const std::string& path, int rate, double seconds, int order, int row, Render& out);

// The capture frame at which render frame 0 lies, by cross-correlation around render frame
// `around`, searched within 150 ms of `guess`; -1 when the capture holds no sound that matches.
int64_t findRender(const std::vector<float>& capture, const std::vector<float>& render, int rate,
                   int64_t around, int64_t guess);

}  // namespace sync_bench
