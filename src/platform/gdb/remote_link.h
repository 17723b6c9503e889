#pragma once
// gdb's remote serial protocol on the wire: one TCP connection on the loopback address,
// packets "$data#checksum" acknowledged with '+', and the lone byte 0x03 of Ctrl-C.
#include <string>

namespace gdb {

// Listens on 127.0.0.1:port (only this machine can connect; port 0: any free one); false,
// with why, when it can't.
bool listenOn(int port, std::string& why);
int listeningPort();  // the port listened on, 0 before

// Waits up to timeoutMs for gdb to connect; true once one is.
bool acceptWithin(int timeoutMs);
bool connected();
void disconnect();

enum class Received { Nothing, Packet, Interrupt, Closed };

// The next packet (acknowledged, its data in packet) or a Ctrl-C, waiting up to timeoutMs.
Received receive(std::string& packet, int timeoutMs);

// Sends a packet and waits for its acknowledgement (resending on '-').
bool send(const std::string& data);

}  // namespace gdb
