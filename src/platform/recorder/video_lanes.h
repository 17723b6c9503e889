#pragma once
// Video frames scaled and converted (and, when frames are independent, encoded) on several
// threads at once, and handed back in the order they were given.
extern "C" {
#include <libavcodec/avcodec.h>
}
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/record_settings.h"

namespace recorder {

struct LaneResult {
    AVFrame* frame = nullptr;        // converted, when the lanes don't encode; the lane's own
    std::vector<AVPacket*> packets;  // when they do; the taker frees them
};

// width x height frames; encode: each lane has an encoder of its own. False with why.
bool lanesStart(const platform::RecordSettings& settings, int width, int height, bool encode,
                bool globalHeader, std::string& error);
const AVCodecContext* laneEncoder();  // the first lane's, for the stream's parameters
// Null: black. Waits while the frame's lane is full: take first when laneCount() * 2 are pending.
void lanesSubmit(std::shared_ptr<const platform::Picture> picture, int64_t pts);
// The oldest frame submitted and not yet taken. Its frame stays the lane's: it is good
// until the next lanesSubmit or lanesTake.
LaneResult lanesTake();
void lanesStop();
int64_t lanesPending();  // submitted and not yet taken
int laneCount();         // the lanes lanesStart started
std::string lanesError();

}  // namespace recorder
