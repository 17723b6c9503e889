#pragma once
// The player's own view of its helper, through ptrace: the helper asks to be traced by the
// player (its parent) before the part runs, so the kernel tells the player of every signal the
// part takes, with the registers as they were, and lets it stop the helper to sample where the
// part runs. Nothing of this comes from memory the part can write. Without the trace (another
// tracer came first, as under strace -f) every call says so and reports nothing.
#include <sys/types.h>

#include <cstdint>

#include "platform/sandbox/part_registers.h"

namespace sandbox {

// A fault as the kernel delivered it to the helper.
struct FaultView {
    bool seen = false;
    int signal = 0;
    int code = 0;          // the signal's si_code
    uint32_t address = 0;  // the faulting address (SIGSEGV, SIGBUS), the call's address (SIGSYS)
    int systemCall = -1;   // SIGSYS: the number of the refused system call
    PartRegisters registers{};
};

struct HelperTrace {
    pid_t pid = -1;
    bool traced = false;  // the player is the helper's tracer (known after the first check)
    bool checked = false;
    bool ended = false;  // reaped; status holds its wait status
    int status = 0;
    FaultView fault;              // the first fault the part took
    void (*onFault)() = nullptr;  // told when a fault is seen, before the helper's handler runs
};

// Takes every stop of the helper that waits now: a fault is recorded in trace.fault and passed
// on to the helper's handler (trace.onFault runs first, while the helper is still stopped), any
// other signal is passed on as well. True once the helper has ended and been reaped (its status
// in trace.status).
bool takeStops(HelperTrace& trace);

// Stops the running helper for a moment and reads its registers, then lets it go on; false
// when it is not traced by the player or ends meanwhile.
bool sampleRegisters(HelperTrace& trace, PartRegisters& registers);

// Kills the helper if it still runs and reaps it; its wait status.
int endTracedHelper(HelperTrace& trace);

// The registers of a stopped helper; false when it is not stopped or not traced.
bool readPartRegisters(pid_t pid, PartRegisters& registers);

// The fault a stopped helper is about to take, as the kernel tells it; false when the signal
// has no fault behind it. commitFault makes it the trace's fault (the first one counts).
bool captureFault(pid_t pid, int signal, FaultView& fault);
void commitFault(HelperTrace& trace, const FaultView& fault);

// Whether the player traces the helper (its TracerPid is the player).
bool tracedByPlayer(HelperTrace& trace);

}  // namespace sandbox
