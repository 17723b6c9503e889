#pragma once
// The sandbox's side of a debugger (part_debugger.h): the breakpoint at the part's entry, the
// helper's stops taken and told to the debugger, its Ctrl-C turned into a stop.
#include <sys/types.h>

#include <cstdint>

#include "platform/sandbox/helper_trace.h"
#include "platform/sandbox/part_debugger.h"

namespace sandbox {

struct DebugSession {
    const Debugger* debugger = nullptr;
    uint32_t entry = 0;
    uint8_t entryByte = 0;
    bool entryArmed = false;     // the int3 at the entry is in place
    bool interruptSent = false;  // a SIGSTOP of ours is on its way
    bool killed = false;         // the debugger ended the part
};

const Debugger* installedDebugger();

// Before the helper starts: an int3 at the entry, so that the part stops before its first
// instruction. False when the entry can't be written (then the part runs without stopping).
bool armEntry(DebugSession& session, uint32_t entry);
// After the part: the entry's own byte back, if the part never got there.
void disarmEntry(DebugSession& session);

// Takes the helper's stops, each told to the debugger, which holds the part until it says
// how to go on; a stop of the debugger's own interrupt too. True once the helper has ended.
bool takeDebugStops(HelperTrace& trace, DebugSession& session);

// Stops the running part when the debugger asks for it (Ctrl-C in gdb).
void interruptIfWanted(HelperTrace& trace, DebugSession& session);

}  // namespace sandbox
