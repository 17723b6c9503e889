/*
 * Turns the helper's ptrace stops into Stop values for the installed debugger and carries out the
 * Resume it answers with. armEntry goes before the helper starts, takeDebugStops polls while it
 * runs, and disarmEntry tidies up afterwards. The register functions at the end work only while
 * Debugger::stopped is being called, because stoppedPid names the helper just for that time.
 */
#include "platform/sandbox/debug_stops.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/guest/guest_memory.h"

namespace sandbox {

namespace {
const Debugger* debugger = nullptr;
pid_t stoppedPid = -1;  // the helper while Debugger::stopped holds it

constexpr uint8_t kInt3 = 0xCC;
// In DR6 the low four bits tell which of DR0 to DR3 hit, and bit 14 tells of a single step.
constexpr uint64_t kDr6Hits = 0xF, kDr6Step = 1u << 14;

long debugRegisterOffset(int index) { return long(offsetof(struct user, u_debugreg) + index * sizeof(long)); }

uint64_t readDebugRegister(pid_t pid, int index) {
    // PEEKUSER returns the register's value itself, so -1 can be a good result and only errno
    // tells a failure. A failed read gives 0, which classifyTrap takes as no hit and no step.
    errno = 0;
    long value = ptrace(PTRACE_PEEKUSER, pid, reinterpret_cast<void*>(debugRegisterOffset(index)), nullptr);
    return errno ? 0 : uint64_t(value);
}

bool writeDebugRegister(pid_t pid, int index, uint64_t value) {
    return ptrace(PTRACE_POKEUSER, pid, reinterpret_cast<void*>(debugRegisterOffset(index)),
                  reinterpret_cast<void*>(value)) == 0;
}

bool setEip(pid_t pid, uint32_t eip) {
    user_regs_struct r;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &r) != 0) return false;
    r.rip = eip;
    return ptrace(PTRACE_SETREGS, pid, nullptr, &r) == 0;
}

// SIGTRAP is left out, as classifyTrap has to find out first what it stands for.
bool isFault(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGSYS;
}

// What a SIGTRAP was: the entry, a hit debug register, a step, a breakpoint of the debugger's,
// or an int3 of the part's own.
Stop classifyTrap(pid_t pid, DebugSession& s) {
    PartRegisters regs{};
    readPartRegisters(pid, regs);
    // An int3 leaves EIP one past itself: with the entry at 0x40010000 the trap shows 0x40010001.
    // The entry's own byte and EIP are both put back, so that the first instruction runs whole on
    // resuming.
    if (s.entryArmed && regs.eip == s.entry + 1) {
        guest::store(s.entry, s.entryByte);
        s.entryArmed = false;
        setEip(pid, s.entry);
        return Stop{StopKind::Entry};
    }
    const uint64_t dr6 = readDebugRegister(pid, 6);
    // The processor doesn't clear these bits itself; left set, they would make the next trap look
    // like this hit or step again.
    if (dr6 & (kDr6Hits | kDr6Step)) writeDebugRegister(pid, 6, 0);
    if (dr6 & kDr6Hits) {
        // The lowest set bit wins: hits of 0b0100 give slot 2, and the address is read from DR2. A
        // hit that comes together with a step is told as the watchpoint.
        const int slot = __builtin_ctzll(dr6 & kDr6Hits);
        return Stop{StopKind::Watchpoint, SIGTRAP, uint32_t(readDebugRegister(pid, slot)), slot};
    }
    if (dr6 & kDr6Step) return Stop{StopKind::Step, SIGTRAP};
    if (s.debugger->ownsBreakpoint(regs.eip - 1)) {
        // Back onto the breakpoint's address, where the debugger expects the part to stand. For an
        // int3 of the part's own, below, EIP stays past it.
        setEip(pid, regs.eip - 1);
        return Stop{StopKind::Breakpoint, SIGTRAP};
    }
    return Stop{StopKind::Signal, SIGTRAP};
}

void resumeAs(pid_t pid, const Resume& r) {
    ptrace(r.kind == ResumeKind::Step ? PTRACE_SINGLESTEP : PTRACE_CONT, pid, nullptr,
           reinterpret_cast<void*>(intptr_t(r.signal)));
}
}  // namespace

void setDebugger(const Debugger* d) { debugger = d; }
const Debugger* installedDebugger() { return debugger; }

bool armEntry(DebugSession& s, uint32_t entry) {
    uint8_t* at = guest::ptr(entry, 1);
    if (!at) return false;
    s.entry = entry;
    s.entryByte = *at;
    *at = kInt3;
    s.entryArmed = true;
    return true;
}

// Does nothing to memory once the entry was reached, since classifyTrap has put the byte back by
// then.
void disarmEntry(DebugSession& s) {
    if (s.entryArmed) guest::store(s.entry, s.entryByte);
    s.entryArmed = false;
}

void interruptIfWanted(HelperTrace& trace, DebugSession& s) {
    // One SIGSTOP at a time: interruptSent stays set until takeDebugStops meets that stop, which
    // is how it knows it from one sent from outside.
    if (trace.ended || s.interruptSent || !s.debugger->interruptWanted()) return;
    s.interruptSent = kill(trace.pid, SIGSTOP) == 0;
}

bool takeDebugStops(HelperTrace& trace, DebugSession& s) {
    while (!trace.ended) {
        int status = 0;
        const pid_t r = waitpid(trace.pid, &status, WNOHANG | __WALL);
        if (r < 0 && errno == EINTR) continue;
        // With WNOHANG, 0 means there is nothing to take now. A negative result means there is no
        // child left to wait for, so the helper counts as ended with status 0.
        if (r <= 0 || WIFEXITED(status) || WIFSIGNALED(status)) {
            if (r == 0) return false;
            trace.ended = true;
            trace.status = r < 0 ? 0 : status;
            return true;
        }
        if (!WIFSTOPPED(status)) continue;
        // Without WUNTRACED, waitpid reports stops of traced children only, so a stop proves the
        // tracing.
        trace.traced = trace.checked = true;
        const int signal = WSTOPSIG(status);
        Stop stop{StopKind::Signal, signal};
        FaultView fault;
        if (signal == SIGTRAP) {
            stop = classifyTrap(trace.pid, s);
        } else if (signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
            // A stop signal from outside is dropped by going on with signal 0, or it would hold
            // the helper for good.
            if (!(signal == SIGSTOP && s.interruptSent)) {
                ptrace(PTRACE_CONT, trace.pid, nullptr, nullptr);
                continue;
            }
            s.interruptSent = false;
            stop = Stop{StopKind::Interrupt, SIGINT};
        } else if (!isFault(signal)) {
            // Other signals are delivered without telling the debugger.
            ptrace(PTRACE_CONT, trace.pid, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
            continue;
        }
        // Taken before the debugger is called, since it may change the registers through
        // setStoppedRegisters.
        if (isFault(signal) || stop.kind == StopKind::Signal) captureFault(trace.pid, signal, fault);
        stoppedPid = trace.pid;
        const Resume resume = s.debugger->stopped(stop);
        stoppedPid = -1;
        if (resume.kind == ResumeKind::Kill) {
            s.killed = true;
            endTracedHelper(trace);
            return true;
        }
        // Passed on, the fault ends the part as a crash, reported as any other.
        if (fault.seen && resume.signal == signal) commitFault(trace, fault);
        resumeAs(trace.pid, resume);
    }
    return true;
}

bool stoppedRegisters(FullRegisters& out) {
    if (stoppedPid < 0 || !readPartRegisters(stoppedPid, out.general)) return false;
    user_fpregs_struct fp;
    static_assert(sizeof fp == sizeof out.fxsave);
    if (ptrace(PTRACE_GETFPREGS, stoppedPid, nullptr, &fp) != 0) return false;
    std::memcpy(out.fxsave, &fp, sizeof fp);
    return true;
}

bool setStoppedRegisters(const FullRegisters& in) {
    if (stoppedPid < 0) return false;
    // Read first so that what isn't set below, such as the segment registers, keeps its present
    // value.
    user_regs_struct r;
    if (ptrace(PTRACE_GETREGS, stoppedPid, nullptr, &r) != 0) return false;
    const PartRegisters& g = in.general;
    r.rax = g.eax, r.rcx = g.ecx, r.rdx = g.edx, r.rbx = g.ebx, r.rsp = g.esp, r.rbp = g.ebp;
    r.rsi = g.esi, r.rdi = g.edi, r.rip = g.eip, r.eflags = g.eflags;
    user_fpregs_struct fp;
    std::memcpy(&fp, in.fxsave, sizeof fp);
    return ptrace(PTRACE_SETREGS, stoppedPid, nullptr, &r) == 0 &&
           ptrace(PTRACE_SETFPREGS, stoppedPid, nullptr, &fp) == 0;
}

bool setDebugRegister(int index, uint32_t value) {
    // Leaves DR0 to DR3 and DR7. DR6 is refused because classifyTrap reads and clears it.
    if (stoppedPid < 0 || index < 0 || index > 7 || index == 4 || index == 5 || index == 6) return false;
    return writeDebugRegister(stoppedPid, index, value);
}

}  // namespace sandbox
