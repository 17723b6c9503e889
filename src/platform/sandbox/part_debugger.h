#pragma once
// A debugger of parts (the gdb server of --gdb) holds each part as it runs in its sandbox:
// the player, the helper's tracer, stops the helper at the part's entry, at breakpoints,
// watchpoints, steps, faults and interrupts, and asks the debugger what to do next. Everything
// is done from outside with ptrace on the player's own child: the helper's system-call filter
// is the same with or without a debugger.
#include <cstdint>

#include "platform/sandbox/part_registers.h"

namespace sandbox {

enum class StopKind { Entry, Breakpoint, Step, Watchpoint, Signal, Interrupt };

struct Stop {
    StopKind kind;
    int signal = 0;             // Signal: the Linux signal the part took (SIGSEGV, SIGSYS, ...)
    uint32_t watchAddress = 0;  // Watchpoint: the address watched
    int watchSlot = -1;         // Watchpoint: the debug register that hit
};

enum class ResumeKind { Continue, Step, Kill };

struct Resume {
    ResumeKind kind = ResumeKind::Continue;
    int signal = 0;  // delivered to the part as it goes on (a fault passed on ends it as crashed)
};

struct Debugger {
    // The part stopped; returns once the debugger lets it go on. Meanwhile the stopped part's
    // registers can be read and written with the calls below.
    Resume (*stopped)(const Stop& stop);
    // Polled about every 10 ms while the part runs: true stops it (gdb's Ctrl-C).
    bool (*interruptWanted)();
    // Whether the debugger put a breakpoint instruction (int3) at this address.
    bool (*ownsBreakpoint)(uint32_t address);
};

// Installed while a debugger is listening; null (the default) runs parts without one.
void setDebugger(const Debugger* debugger);

// The whole register file of a stopped part: the general registers and the FXSAVE image of
// the x87 and SSE state.
struct FullRegisters {
    PartRegisters general;
    uint8_t fxsave[512];
};

// Only inside Debugger::stopped. Writing changes the eight general registers, EIP and
// EFLAGS and the x87 and SSE registers; the segment registers stay as they are.
bool stoppedRegisters(FullRegisters& registers);
bool setStoppedRegisters(const FullRegisters& registers);
// The debug registers DR0 to DR3 and DR7 (DR6 is read and cleared by the stop itself).
bool setDebugRegister(int index, uint32_t value);

}  // namespace sandbox
