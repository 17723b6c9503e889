/*
 * Converts between FullRegisters, which holds general registers and an FXSAVE image, and the hex
 * register packets of gdb. One index, from eax at 0 to MXCSR at 40, selects the register, and
 * registerOffset and registerSize give its place and length in the block. registerBytes encodes
 * one register and setRegister decodes one; the packet functions loop over them or call them once.
 * Both writers first fetch the stopped part's registers, change that copy and store it whole, so
 * what a packet doesn't carry keeps its value.
 */
#include "platform/gdb/registers_packet.h"

#include <cstring>
#include <vector>

#include "platform/gdb/hex.h"
#include "platform/gdb/target_description.h"
#include "platform/sandbox/part_debugger.h"

namespace gdb {

namespace {
// Where FXSAVE keeps what the packet names.
constexpr int kFcw = 0, kFsw = 2, kFtwAbridged = 4, kFop = 6, kFip = 8, kFdp = 16, kMxcsr = 24, kSt = 32,
              kXmm = 160;

uint16_t word16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The top byte is widened before its shift, since as an int a value of 0x80 or more would reach
// the sign bit.
uint32_t word32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The full tag word from FXSAVE's abridged one: each register empty, or by its contents
// valid (00), zero (01) or special (10).
uint32_t fullTagWord(const uint8_t* fx) {
    const uint8_t abridged = fx[kFtwAbridged];
    const int top = (word16(fx + kFsw) >> 11) & 7;
    uint32_t tags = 0;
    for (int physical = 0; physical < 8; ++physical) {
        uint32_t tag = 3;
        if (abridged & (1 << physical)) {
            // The abridged byte counts physical registers, but FXSAVE stores the stack from ST(0)
            // on, so the slot is the distance from top. With top 6, physical register 7 is ST(1),
            // at offset 32 + 16 = 48.
            const uint8_t* reg = fx + kSt + 16 * ((physical - top + 8) & 7);
            const uint16_t exponent = word16(reg + 8) & 0x7FFF;
            uint64_t mantissa;
            std::memcpy(&mantissa, reg, 8);
            if (exponent == 0x7FFF)
                tag = 2;
            else if (exponent == 0)
                tag = mantissa == 0 ? 1 : 2;
            else
                tag = (mantissa >> 63) ? 0 : 2;
        }
        tags |= tag << (2 * physical);
    }
    return tags;
}

// The packet's bytes of one register.
void registerBytes(const sandbox::FullRegisters& r, int index, uint8_t* out) {
    const sandbox::PartRegisters& g = r.general;
    const uint32_t general[16] = {g.eax, g.ecx,    g.edx, g.ebx, g.esp, g.ebp, g.esi, g.edi,
                                  g.eip, g.eflags, g.cs,  g.ss,  g.ds,  g.es,  g.fs,  g.gs};
    const uint8_t* fx = r.fxsave;
    if (index < 16) return put32(out, general[index]);
    // Each x87 register fills a 16-byte slot in FXSAVE, but only its first 10 bytes hold the
    // value.
    if (index < 24) return (void)std::memcpy(out, fx + kSt + 16 * (index - 16), 10);
    if (index < 32) {
        // Indexes 24 to 31 in the order of the target description; the two segment fields are sent
        // as zero, and the opcode is cut to its 11 bits.
        const uint32_t control[8] = {
            word16(fx + kFcw), word16(fx + kFsw),         fullTagWord(fx), 0, word32(fx + kFip), 0,
            word32(fx + kFdp), word16(fx + kFop) & 0x7FFu};
        return put32(out, control[index - 24]);
    }
    if (index < 40) return (void)std::memcpy(out, fx + kXmm + 16 * (index - 32), 16);
    put32(out, word32(fx + kMxcsr));
}

// Writes one register's packet bytes into r: the general ones but the segment registers, the
// x87 stack, its control and status words, the XMM registers and MXCSR.
void setRegister(sandbox::FullRegisters& r, int index, const uint8_t* in) {
    sandbox::PartRegisters& g = r.general;
    uint32_t* general[10] = {&g.eax, &g.ecx, &g.edx, &g.ebx, &g.esp,
                             &g.ebp, &g.esi, &g.edi, &g.eip, &g.eflags};
    uint8_t* fx = r.fxsave;
    // Indexes 10 to 15 and 26 to 31 match no branch and leave r as it was, so a packet that
    // carries them still succeeds.
    if (index < 10)
        *general[index] = word32(in);
    else if (index >= 16 && index < 24)
        std::memcpy(fx + kSt + 16 * (index - 16), in, 10);
    else if (index == 24)
        std::memcpy(fx + kFcw, in, 2);
    else if (index == 25)
        std::memcpy(fx + kFsw, in, 2);
    else if (index >= 32 && index < 40)
        std::memcpy(fx + kXmm + 16 * (index - 32), in, 16);
    else if (index == 40)
        std::memcpy(fx + kMxcsr, in, 4);
}

bool registerNumber(const std::string& text, int& index) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 16);
    // The number is hex, so "10" is index 16, ST(0). Empty text needs its own test because strtoul
    // stops at the terminator there too.
    if (text.empty() || *end || n >= unsigned(kRegisterCount)) return false;
    index = int(n);
    return true;
}
}  // namespace

std::string readRegistersPacket() {
    sandbox::FullRegisters r;
    if (!sandbox::stoppedRegisters(r)) return "E01";
    uint8_t bytes[kRegistersBytes];
    for (int i = 0; i < kRegisterCount; ++i) registerBytes(r, i, bytes + registerOffset(i));
    return toHex(bytes, sizeof bytes);
}

std::string writeRegistersPacket(const std::string& hex) {
    sandbox::FullRegisters r;
    std::vector<uint8_t> bytes;
    // A block longer than needed is accepted and its tail ignored; a shorter one would make the
    // loop read past its end.
    if (!sandbox::stoppedRegisters(r) || !fromHex(hex, bytes) || bytes.size() < size_t(kRegistersBytes))
        return "E01";
    for (int i = 0; i < kRegisterCount; ++i) setRegister(r, i, bytes.data() + registerOffset(i));
    return sandbox::setStoppedRegisters(r) ? "OK" : "E01";
}

std::string readRegisterPacket(const std::string& number) {
    sandbox::FullRegisters r;
    int index = 0;
    if (!registerNumber(number, index) || !sandbox::stoppedRegisters(r)) return "E01";
    // Sixteen bytes hold the widest register, an XMM one; registerSize then decides how many are
    // sent.
    uint8_t bytes[16];
    registerBytes(r, index, bytes);
    return toHex(bytes, size_t(registerSize(index)));
}

std::string writeRegisterPacket(const std::string& assignment) {
    const size_t equals = assignment.find('=');
    sandbox::FullRegisters r;
    std::vector<uint8_t> bytes;
    int index = 0;
    // The value must have exactly the register's size. "8=00104000" gives index 8, eip, and four
    // little-endian bytes that make 0x00401000.
    if (equals == std::string::npos || !registerNumber(assignment.substr(0, equals), index) ||
        !fromHex(assignment.substr(equals + 1), bytes) || bytes.size() != size_t(registerSize(index)) ||
        !sandbox::stoppedRegisters(r))
        return "E01";
    setRegister(r, index, bytes.data());
    return sandbox::setStoppedRegisters(r) ? "OK" : "E01";
}

}  // namespace gdb
