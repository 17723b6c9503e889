// The capture through PipeWire's own API: each cycle's buffer stamped with the graph's time.
// What the monitor hands on in a cycle is what the sink took in the cycle before, so a
// buffer's first frame is stamped a cycle (its own length) before the cycle that brought it:
// the clicks find it so at every cycle length.
#include "capture.h"
#include "pipewire_stream.h"

namespace sync_bench {

namespace {

struct PipeWireCapture : CaptureHandle {
    PipeWireStream stream;
    void stop() override { stream.stop(); }
};

}  // namespace

CaptureHandle* startPipeWireCapture(int rate) {
    auto* h = new PipeWireCapture;
    // Asks for no short cycles of its own, so the graph runs at the pace the player sets.
    const bool started = h->stream.start(true, rate, 1024,
                                         [h](float* stereo, uint32_t frames, const pw_time& t) {
                                             h->append(stereo, frames, t.now - int64_t(timeNs(t, frames)));
                                             return frames;
                                         });
    if (started) return h;
    delete h;
    return nullptr;
}

}  // namespace sync_bench
