/*
 * Carries packets over one TCP connection, with the listener, the connection and the bytes not yet
 * consumed kept as state of the whole file. The order is listenOn, then acceptWithin, then receive
 * and send. Both of these read the socket through fill into pending: receive takes packets and
 * Ctrl-C from its front, while send looks there for its acknowledgement and leaves the rest for
 * receive. A connection found closed is dropped by disconnect, after which acceptWithin can take a
 * new one on the same listener.
 */
#include "platform/gdb/remote_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gdb {

namespace {
int listener = -1;
int connection = -1;
int port = 0;
std::string pending;  // bytes received and not yet taken

constexpr size_t kMaxPacket = 1 << 16;  // gdb never sends more than it was told it may

// A signal starts the wait again with the full timeout; a timeout and a poll error both give
// false.
bool waitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

// Reads what is there into pending; false when the connection closed.
bool fill(int timeoutMs) {
    // A timeout gives true: nothing came, but the connection still stands.
    if (!waitReadable(connection, timeoutMs)) return true;
    char buffer[4096];
    ssize_t n;
    do n = recv(connection, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    // Zero bytes mean that the other side closed; a receive error is treated the same way.
    if (n <= 0) return false;
    pending.append(buffer, size_t(n));
    return true;
}

void writeAll(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would by default end the process. One call may send only part, hence the loop.
        ssize_t n = ::send(connection, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += size_t(n);
    }
}

// The sum of the data bytes modulo 256: "OK" is 0x4F + 0x4B = 0x9A and goes out as "$OK#9a".
// Unsigned chars keep bytes above 0x7F from being subtracted.
unsigned checksum(const std::string& data) {
    unsigned sum = 0;
    for (unsigned char c : data) sum += c;
    return sum & 0xFF;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole packet at the front of pending, taken out of it; or a Ctrl-C.
Received takeFromPending(std::string& packet) {
    for (;;) {
        if (pending.empty()) return Received::Nothing;
        const char first = pending[0];
        // Byte 3 counts as Ctrl-C only between packets; within a packet it is passed over as data.
        if (first == '\x03') {
            pending.erase(0, 1);
            return Received::Interrupt;
        }
        if (first != '$') {  // acknowledgements and noise between packets
            pending.erase(0, 1);
            continue;
        }
        const size_t hash = pending.find('#');
        if (hash == std::string::npos) {
            if (pending.size() > kMaxPacket) pending.clear();
            return Received::Nothing;
        }
        // Both checksum digits must be there. In "$g#67" the '#' is at 2, so 5 bytes are needed;
        // until then the partial packet stays in pending.
        if (pending.size() < hash + 3) return Received::Nothing;
        const std::string data = pending.substr(1, hash - 1);
        const int high = hexDigit(pending[hash + 1]), low = hexDigit(pending[hash + 2]);
        pending.erase(0, hash + 3);
        if (high < 0 || low < 0 || unsigned(high * 16 + low) != checksum(data)) {
            // The damaged packet is already removed, so '-' asks for it again and the loop goes on
            // with what follows.
            writeAll("-");
            continue;
        }
        writeAll("+");
        packet = data;
        return Received::Packet;
    }
}
}  // namespace

bool listenOn(int wanted, std::string& why) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        why = std::strerror(errno);
        return false;
    }
    int one = 1;
    // Lets a new run bind the port while connections of an earlier one are still in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(wanted));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0) {
        why = std::strerror(errno);
        close(listener);
        listener = -1;
        return false;
    }
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);  // port 0 asked for any free one
    return true;
}

int listeningPort() { return port; }

bool acceptWithin(int timeoutMs) {
    if (connection >= 0) return true;
    if (listener < 0 || !waitReadable(listener, timeoutMs)) return false;
    connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return false;
    int one = 1;
    // Sends small packets at once; Nagle's algorithm would hold them back to gather more data.
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    pending.clear();
    return true;
}

bool connected() { return connection >= 0; }

void disconnect() {
    if (connection >= 0) close(connection);
    connection = -1;
    pending.clear();
}

Received receive(std::string& packet, int timeoutMs) {
    if (connection < 0) return Received::Closed;
    // Buffered bytes come first, since poll knows nothing of them and could wait while a packet is
    // ready. After that there is a single read, so a packet that arrives in pieces can give
    // Nothing and be completed by a later call.
    Received r = takeFromPending(packet);
    if (r != Received::Nothing) return r;
    if (!fill(timeoutMs)) {
        disconnect();
        return Received::Closed;
    }
    return takeFromPending(packet);
}

bool send(const std::string& data) {
    if (connection < 0) return false;
    // Room for '#', two digits and the terminator.
    char tail[4];
    std::snprintf(tail, sizeof tail, "#%02x", checksum(data));
    const std::string framed = "$" + data + tail;
    // At most five sendings, each followed by up to 100 waits of 50 ms, about 5 seconds.
    for (int attempt = 0; attempt < 5; ++attempt) {
        writeAll(framed);
        // The acknowledgement; a Ctrl-C or a packet that comes first stays pending.
        for (int waited = 0; waited < 100; ++waited) {
            // Only a sign before the first '$' is an acknowledgement, as '+' and '-' may also
            // occur in packet data. From "+$g#67" the '+' is taken and "$g#67" stays for receive.
            const size_t ack = pending.find_first_of("+-");
            if (ack != std::string::npos &&
                (pending.find('$') == std::string::npos || ack < pending.find('$'))) {
                const bool good = pending[ack] == '+';
                pending.erase(ack, 1);
                if (good) return true;
                break;
            }
            if (!fill(50)) {
                disconnect();
                return false;
            }
        }
    }
    return false;
}

}  // namespace gdb
