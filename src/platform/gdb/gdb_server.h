#pragma once
// korvanel --gdb PORT: a server of gdb's remote serial protocol on 127.0.0.1:PORT that debugs
// the parts of a run as one program whose code comes and goes: each part stops at its entry,
// and gdb learns from the library list which part's debug file (its ELF) is loaded where, so
// that breakpoints by function and line, steps, backtraces, variables and watchpoints work at
// source level in part after part. It reads and writes only the guest window and the stopped
// part's registers; the part's sandbox stays as strict as without it.
#include <cstdint>
#include <string>

#include "platform/sandbox/part_debugger.h"

namespace gdb {

// Listens; false, with why, when the port can't be had.
bool start(int port, std::string& why);
bool active();

// The part about to start: its debug file (empty when none was found) and its load address.
void setPart(const std::string& debugFile, uint32_t loadAddress);
// Its helper is gone, and its breakpoints and watchpoints with it.
void partEnded();
// The run is over: a gdb waiting for the part to stop is told the program exited.
void runEnded();

// What the sandbox asks while a part runs under gdb. keepAlive is called about every 20 ms
// while a part is held (waiting for gdb to connect, or stopped): it pumps the window and says
// false when the user ended the run, which ends the part.
sandbox::Resume holdPart(const sandbox::Stop& stop, bool (*keepAlive)());
bool interruptWanted();
bool ownsBreakpoint(uint32_t address);

}  // namespace gdb
