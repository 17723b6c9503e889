#pragma once
// A private PulseAudio daemon with one null sink, in a directory of its own: nothing of the
// user's sound server is touched, and what the sink plays can be captured from its monitor.
#include <string>

namespace sync_bench {

struct PulseDaemon {
    std::string dir;     // runtime directory (socket "native", and an .asoundrc for HOME)
    std::string server;  // for PULSE_SERVER
    int pid = -1;
};

// Starts the daemon with the null sink at `rate`; false (with a message) when it won't come up.
bool startPulse(PulseDaemon& daemon, int rate);
void stopPulse(PulseDaemon& daemon);

}  // namespace sync_bench
