#pragma once
// A private sound server with one null sink named "sync", in a directory of its own: nothing
// of the user's sound server is touched, and what the sink plays can be captured from its
// monitor. Either a PulseAudio daemon, or PipeWire with its session manager and its
// PulseAudio service (and a D-Bus of its own, which the session manager needs).
#include <string>
#include <vector>

namespace sync_bench {

enum class ServerKind { pulse, pipewire };

struct PrivateServer {
    ServerKind kind = ServerKind::pulse;
    std::string dir;        // runtime directory (sockets, and an .asoundrc for HOME)
    std::string server;     // the PulseAudio protocol's address, for PULSE_SERVER
    std::vector<int> pids;  // started in this order, stopped in the other
};

const char* serverName(ServerKind kind);  // "PulseAudio", "PipeWire"

// Start the server with the null sink at `rate` as its default; false (with a message)
// when it won't come up. The process's environment then points at the server, so that
// what it starts (the player, a native PipeWire client) reaches it and nothing else.
bool startPulse(PrivateServer& server, int rate);
bool startPipeWire(PrivateServer& server, int rate);
bool startServer(PrivateServer& server, ServerKind kind, int rate);
void stopServer(PrivateServer& server);

}  // namespace sync_bench
