/*
 * Speaks gdb's remote protocol for a part that runs in the sandbox. holdPart takes over at a stop:
 * it waits for a gdb if none is connected, reports the stop, and answers packets until one
 * resumes, detaches or kills. While the part runs, interruptWanted polls for gdb's interrupt.
 * Breakpoints are int3 bytes in guest memory and watches use the debug registers; session records
 * both, along with whether gdb is owed a stop reply.
 */
#include "platform/gdb/gdb_server.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdb/hex.h"
#include "platform/gdb/registers_packet.h"
#include "platform/gdb/remote_link.h"
#include "platform/gdb/target_description.h"
#include "platform/guest/guest_memory.h"

namespace gdb {

namespace {
// How long one wait for a connection or a packet lasts before keepAlive is asked again.
constexpr int kPollMs = 20;
constexpr uint8_t kInt3 = 0xCC;

// An int3 set in guest memory; an address occurs at most once in session.breakpoints.
struct Breakpoint {
    uint32_t address;
    uint8_t saved;  // the byte the int3 took the place of
};

// A debug register's watch: DR7's read/write bits 01 write, 11 read or write, 00 execute.
struct Watch {
    bool used = false;
    uint32_t address = 0;
    int length = 0;
    char type = 0;  // '1' execute, '2' write, '3' read, '4' access: the Z packet's kind
};

// What has to last from one stop to the next. The breakpoints and watches belong to the current
// part and go with it in partEnded, while lastStop is kept so that a '?' packet can be answered at
// any time during the stop.
struct Session {
    bool running = false;  // gdb waits for a stop reply
    bool toldWaiting = false;
    std::string debugFile;
    uint32_t loadAddress = 0;
    std::vector<Breakpoint> breakpoints;
    Watch watches[4];
    sandbox::Stop lastStop{sandbox::StopKind::Entry};
};
Session session;

std::string hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// "ADDR,LEN" (and what follows a ':' in rest).
bool addressAndLength(const std::string& text, uint64_t& address, uint64_t& length,
                      std::string* rest = nullptr) {
    // Both numbers are hexadecimal: "1000,4:cc" gives address 0x1000, length 4 and the rest "cc".
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    size_t end = text.find(':', comma);
    if (rest) *rest = end == std::string::npos ? "" : text.substr(end + 1);
    if (end == std::string::npos) end = text.size();
    return parseHex(text.substr(0, comma), address) &&
           parseHex(text.substr(comma + 1, end - comma - 1), length);
}

// gdb numbers signals its own way; the low ones agree with Linux.
int gdbSignal(int linuxSignal) {
    switch (linuxSignal) {
        case SIGBUS: return 10;
        case SIGSYS: return 12;
        case SIGSTOP: return 17;
        default: return linuxSignal;
    }
}

int linuxSignal(int gdbNumber) {
    switch (gdbNumber) {
        case 10: return SIGBUS;
        case 12: return SIGSYS;
        case 17: return SIGSTOP;
        // Numbers from 1 to 15 without a case of their own pass unchanged; all others become 0.
        default: return gdbNumber >= 1 && gdbNumber <= 15 ? gdbNumber : 0;
    }
}

// asked is true for the answer to a '?' packet and false for the reply that ends a resume; only
// the latter announces a new part's library.
std::string stopReply(const sandbox::Stop& stop, bool asked) {
    char code[4];
    // A stop that carries no signal is reported as SIGTRAP, which makes the reply "T05".
    std::snprintf(code, sizeof code, "%02x", gdbSignal(stop.signal ? stop.signal : SIGTRAP));
    std::string reply = std::string("T") + code;
    switch (stop.kind) {
        // A new part: gdb reads the library list again and sets its breakpoints in it.
        case sandbox::StopKind::Entry: return asked ? "T05" : "T05library:;";
        case sandbox::StopKind::Breakpoint: return "T05swbreak:;";
        case sandbox::StopKind::Watchpoint: {
            // The slot's record tells which kind of watch gdb set; without a slot the stop is
            // reported as a write. A write watch hit at 0x2000 gives "T05watch:2000;".
            const char type = stop.watchSlot >= 0 ? session.watches[stop.watchSlot].type : '2';
            if (type == '1') return "T05hwbreak:;";
            return std::string("T05") +
                   (type == '3'   ? "rwatch"
                    : type == '4' ? "awatch"
                                  : "watch") +
                   ":" + hex(stop.watchAddress) + ";";
        }
        case sandbox::StopKind::Interrupt: return "T02";
        default: return reply;
    }
}

// A part of an XML document, as qXfer gives it: 'm' and more to come, or 'l' and the last.
std::string xferChunk(const std::string& document, const std::string& range) {
    uint64_t offset = 0, length = 0;
    if (!addressAndLength(range, offset, length)) return "E00";
    // An offset at or past the end gets a bare 'l', which ends the transfer.
    if (offset >= document.size()) return "l";
    std::string chunk = document.substr(size_t(offset), size_t(length));
    std::string escaped;
    for (char c : chunk) {
        // These characters have a meaning in the packet format, so each goes as '}' and itself XOR
        // 0x20: '#' (0x23) becomes '}' and 0x03.
        if (c == '$' || c == '#' || c == '}' || c == '*') {
            escaped += '}';
            escaped += char(c ^ 0x20);
        } else {
            escaped += c;
        }
    }
    // gdb's offsets count characters before escaping, so chunk is measured, not escaped. Of a
    // 100-byte document, "0,40" gives 'm' and 64 bytes, then "40,40" gives 'l' and the last 36.
    return (offset + chunk.size() < document.size() ? "m" : "l") + escaped;
}

// The pointer goes into the vector, so it holds only until a breakpoint is added or removed.
Breakpoint* breakpointAt(uint32_t address) {
    for (Breakpoint& b : session.breakpoints)
        if (b.address == address) return &b;
    return nullptr;
}

// Guest memory as the part's own bytes: the debugger's int3s read as what they replaced.
std::string readMemory(const std::string& args) {
    uint64_t address = 0, length = 0;
    if (!addressAndLength(args, address, length) || length > 0x10000) return "E01";
    if (address >= guest::kBase + uint64_t(guest::kSize) || address < guest::kBase) return "E01";
    // A read that runs past the end of guest memory is shortened rather than refused.
    length = std::min<uint64_t>(length, guest::kBase + uint64_t(guest::kSize) - address);
    const uint8_t* bytes = guest::ptr(uint32_t(address), uint32_t(length));
    if (!bytes) return "E01";
    std::vector<uint8_t> copy(bytes, bytes + length);
    for (const Breakpoint& b : session.breakpoints)
        if (b.address >= address && b.address - address < length) copy[b.address - address] = b.saved;
    return toHex(copy.data(), copy.size());
}

std::string writeMemory(const std::string& args) {
    uint64_t address = 0, length = 0;
    std::string data;
    std::vector<uint8_t> bytes;
    // The data must decode to exactly the announced length, since the loop below writes as many
    // bytes as were decoded.
    if (!addressAndLength(args, address, length, &data) || !fromHex(data, bytes) || bytes.size() != length)
        return "E01";
    if (address > UINT32_MAX || length > UINT32_MAX) return "E01";
    uint8_t* target = guest::ptr(uint32_t(address), uint32_t(length));
    if (!target) return "E01";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A byte under an int3 goes into the saved copy: the breakpoint stays in place, and the
        // new byte appears in memory when it is removed.
        if (Breakpoint* b = breakpointAt(uint32_t(address + i)))
            b->saved = bytes[i];
        else
            target[i] = bytes[i];
    }
    return "OK";
}

// Builds DR7 from the slots in use: bit 2 * slot enables one, and the four bits from 16 + 4 * slot
// hold its kind and length. A 4-byte write watch in slot 1 gives 0x4 | 0x100000 | 0xC00000 =
// 0xD00004.
uint32_t dr7() {
    uint32_t value = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const Watch& w = session.watches[slot];
        if (!w.used) continue;
        // x86 has no watch for reads alone, so '3' is set as read or write, just like '4'.
        const uint32_t rw = w.type == '1' ? 0 : w.type == '2' ? 1 : 3;
        const uint32_t len = w.length == 1 ? 0 : w.length == 2 ? 1 : w.length == 8 ? 2 : 3;
        value |= (1u << (slot * 2)) | (rw << (16 + slot * 4)) | (len << (18 + slot * 4));
    }
    return value;
}

std::string watchpoint(bool insert, char type, uint64_t address, uint64_t length) {
    // The processor wants the length code for one byte in an execute breakpoint, whatever length
    // the packet gives.
    if (type == '1') length = 1;
    // Debug registers watch naturally aligned ranges only: 4 bytes at 0x1002 are refused, as
    // 0x1002 % 4 is 2.
    if ((length != 1 && length != 2 && length != 4) || address % length || address > UINT32_MAX) return "E01";
    for (int slot = 0; slot < 4; ++slot) {
        Watch& w = session.watches[slot];
        // An insert takes the first free slot; a removal needs the same address, kind and length
        // as the insert had.
        if (insert ? w.used : !(w.used && w.address == address && w.type == type && w.length == int(length)))
            continue;
        if (!insert) {
            w = Watch{};
            sandbox::setDebugRegister(7, dr7());
            return "OK";
        }
        w = Watch{true, uint32_t(address), int(length), type};
        // The address goes in before DR7 enables the slot, so the slot never watches a stale
        // address. If either write fails, the slot is given back.
        if (!sandbox::setDebugRegister(slot, w.address) || !sandbox::setDebugRegister(7, dr7())) {
            w = Watch{};
            return "E01";
        }
        return "OK";
    }
    return insert ? "E01" : "OK";  // no room for more, or already gone with its part
}

// Handles packets such as "Z0,1000,1": the type is at index 1 and the address starts at index 3.
// 'Z' inserts and 'z' removes.
std::string breakpoint(const std::string& packet) {
    const bool insert = packet[0] == 'Z';
    const char type = packet.size() > 1 ? packet[1] : 0;
    uint64_t address = 0, kind = 0;
    if (packet.size() < 3 || !addressAndLength(packet.substr(3), address, kind)) return "E01";
    // The other types go to the debug registers; an empty reply tells gdb that a type isn't
    // supported.
    if (type != '0') return type >= '1' && type <= '4' ? watchpoint(insert, type, address, kind) : "";
    if (address > UINT32_MAX) return "E01";
    Breakpoint* existing = breakpointAt(uint32_t(address));
    if (!insert) {
        if (existing) {
            // The part's own byte is kept only in this entry, so it must be written back before
            // the entry is erased.
            guest::store(existing->address, existing->saved);
            session.breakpoints.erase(session.breakpoints.begin() + (existing - session.breakpoints.data()));
        }
        return "OK";
    }
    // Inserting twice must not save again: the byte there is now the int3, and the part's own
    // would be lost.
    if (existing) return "OK";
    uint8_t* at = guest::ptr(uint32_t(address), 1);
    if (!at) return "E01";
    // The byte is saved before the int3 overwrites it.
    session.breakpoints.push_back({uint32_t(address), *at});
    *at = kInt3;
    return "OK";
}

std::optional<sandbox::Resume> resumeOf(const std::string& packet) {
    sandbox::Resume r;
    r.kind = packet[0] == 's' || packet[0] == 'S' ? sandbox::ResumeKind::Step : sandbox::ResumeKind::Continue;
    if (packet[0] == 'C' || packet[0] == 'S') {
        uint64_t number = 0;
        // The signal's digits end at a ';' if there is one: in "C05;1000" it stands at index 3, so
        // 3 - 1 = 2 digits are read.
        if (!parseHex(packet.substr(1, packet.find(';') == std::string::npos ? std::string::npos
                                                                             : packet.find(';') - 1),
                      number))
            return std::nullopt;
        r.signal = linuxSignal(int(number));
    }
    return r;
}

// Answers one packet while the part is stopped; a resume, or nothing to stay stopped.
std::optional<sandbox::Resume> answer(const std::string& packet) {
    const std::string reply = [&]() -> std::string {
        switch (packet[0]) {
            case '?': return stopReply(session.lastStop, true);
            case 'g': return readRegistersPacket();
            case 'G': return writeRegistersPacket(packet.substr(1));
            case 'p': return readRegisterPacket(packet.substr(1));
            case 'P': return writeRegisterPacket(packet.substr(1));
            case 'm': return readMemory(packet.substr(1));
            case 'M': return writeMemory(packet.substr(1));
            case 'Z':
            case 'z': return breakpoint(packet);
            case 'H': return "OK";
            case 'T': return "OK";
            default: break;
        }
        if (packet.rfind("qSupported", 0) == 0)
            return "PacketSize=4000;qXfer:features:read+;qXfer:libraries:read+;qXfer:exec-file:read+;swbreak+"
                   ";"
                   "hwbreak+";
        if (packet.rfind("qXfer:features:read:target.xml:", 0) == 0)
            return xferChunk(targetXml(), packet.substr(31));
        if (packet.rfind("qXfer:libraries:read::", 0) == 0)
            return xferChunk(libraryListXml(session.debugFile, session.loadAddress), packet.substr(22));
        if (packet.rfind("qXfer:exec-file:read:", 0) == 0) {
            // What stands between the prefix and the next colon is skipped; the range follows that
            // colon.
            const size_t range = packet.find(':', 21);
            return range == std::string::npos ? "E00"
                                              : xferChunk(emptyProgramPath(), packet.substr(range + 1));
        }
        if (packet == "qAttached") return "1";
        // gdb is shown a single thread, numbered 1, and the 'l' to its next question ends the
        // list.
        if (packet == "qfThreadInfo") return "m1";
        if (packet == "qsThreadInfo") return "l";
        if (packet == "qC") return "QC1";
        if (packet.rfind("qSymbol", 0) == 0) return "OK";
        // In the protocol an empty reply means that the packet isn't supported.
        return "";
    }();
    // A resume isn't answered now: its reply is the stop reply that holdPart sends at the next
    // stop.
    if (packet[0] == 'c' || packet[0] == 'C' || packet[0] == 's' || packet[0] == 'S') return resumeOf(packet);
    send(reply);
    return std::nullopt;
}

// Waits for gdb to connect, saying so once; false when the user ends the run first.
bool awaitGdb(bool (*keepAlive)()) {
    if (!session.toldWaiting) {
        std::fprintf(
            stderr,
            "korvanel: waiting for gdb on 127.0.0.1:%d (gdb -ex 'target remote :%d'), each part stops at "
            "its entry\n",
            listeningPort(), listeningPort());
        session.toldWaiting = true;
    }
    while (!acceptWithin(kPollMs))
        if (!keepAlive()) return false;
    // A gdb that has just connected has resumed nothing, so no stop reply is due; it learns of the
    // stop by asking with '?'.
    session.running = false;
    session.toldWaiting = false;  // told again when this gdb has gone
    return true;
}
}  // namespace

bool start(int port, std::string& why) { return listenOn(port, why); }
bool active() { return listeningPort() != 0; }

void setPart(const std::string& debugFile, uint32_t loadAddress) {
    session.debugFile = debugFile;
    session.loadAddress = loadAddress;
}

// Clears the records only: neither guest memory nor the debug registers are written here.
void partEnded() {
    session.breakpoints.clear();
    for (Watch& w : session.watches) w = Watch{};
}

void runEnded() {
    // "W00" reports an exit with status 0. It answers an outstanding resume, so it is sent only
    // while gdb waits for one, and before the link is closed.
    if (connected() && session.running) send("W00");
    disconnect();
    session.running = false;
    session.toldWaiting = false;
    partEnded();
}

// Blocks while the part is stopped and returns how it goes on. keepAlive is asked after each wait
// or answered packet that doesn't settle this, and once it returns false the part is killed.
sandbox::Resume holdPart(const sandbox::Stop& stop, bool (*keepAlive)()) {
    session.lastStop = stop;
    const sandbox::Resume kill{sandbox::ResumeKind::Kill};
    if (!connected() && !awaitGdb(keepAlive)) return kill;
    // Still set from the resume that led to this stop, running means that gdb waits for this
    // reply.
    if (session.running) send(stopReply(stop, false));
    session.running = false;
    for (;;) {
        std::string packet;
        switch (receive(packet, kPollMs)) {
            case Received::Closed: return sandbox::Resume{};  // gdb went away: the part goes on
            case Received::Interrupt: break;                  // stopped already
            case Received::Nothing: break;
            case Received::Packet:
                if (packet.empty()) break;
                if (packet[0] == 'k' || packet == "vKill;1") {
                    disconnect();
                    return kill;
                }
                if (packet[0] == 'D') {
                    send("OK");
                    disconnect();
                    return sandbox::Resume{};
                }
                // Without a resume the packet has been dealt with and the part stays stopped for
                // the next one.
                if (std::optional<sandbox::Resume> resume = answer(packet)) {
                    session.running = true;
                    return *resume;
                }
                break;
        }
        if (!keepAlive()) {
            disconnect();
            return kill;
        }
    }
}

bool interruptWanted() {
    std::string packet;
    // A timeout of 0 makes this a poll that doesn't hold up the running part.
    return connected() && receive(packet, 0) == Received::Interrupt;
}

// Tells an int3 set here from one that belongs to the part's own code.
bool ownsBreakpoint(uint32_t address) { return breakpointAt(address) != nullptr; }

}  // namespace gdb
