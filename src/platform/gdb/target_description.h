#pragma once
// What gdb is told about the target: an i386 without an operating system (so that it reads
// the parts' debug files through the library list, not a Linux process's), with the general,
// x87 and SSE registers in the order of the 'g' packet.
#include <cstdint>
#include <string>

namespace gdb {

const std::string& targetXml();

// The 'g' packet's registers: 16 of 4 bytes (eax..gs), 8 x87 of 10, 8 x87 control words of 4,
// 8 XMM of 16, MXCSR.
constexpr int kRegisterCount = 41;
int registerSize(int index);
int registerOffset(int index);  // in the 'g' packet's bytes
constexpr int kRegistersBytes = 16 * 4 + 8 * 10 + 8 * 4 + 8 * 16 + 4;

// What gdb is given as the program: an i386 ELF with nothing in it, in a memfd of the
// player's (/proc/PID/fd/N), so that gdb, once it has a program, reads the library list as soon
// as it connects and finds the part it stopped in; the parts come only as libraries. Empty when
// it can't be made.
const std::string& emptyProgramPath();

// The library list: the part's debug file loaded at its image's address, or none.
std::string libraryListXml(const std::string& debugFile, uint32_t loadAddress);

}  // namespace gdb
