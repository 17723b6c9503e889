#include "platform/sandbox/helper_trace.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace sandbox {

namespace {
bool isFault(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
           signal == SIGTRAP || signal == SIGSYS;
}

// A stop signal from outside would stop the helper for good: the player alone decides that.
bool isStop(int signal) {
    return signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

}  // namespace

bool readPartRegisters(pid_t pid, PartRegisters& out) {
    user_regs_struct r;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &r) != 0) return false;
    out = PartRegisters{uint32_t(r.rax), uint32_t(r.rcx),    uint32_t(r.rdx), uint32_t(r.rbx),
                        uint32_t(r.rsp), uint32_t(r.rbp),    uint32_t(r.rsi), uint32_t(r.rdi),
                        uint32_t(r.rip), uint32_t(r.eflags), uint16_t(r.cs),  uint16_t(r.ss),
                        uint16_t(r.ds),  uint16_t(r.es),     uint16_t(r.fs),  uint16_t(r.gs)};
    // In 64-bit mode, which a part can switch to, an address above 4 GiB is none of the part's.
    if (r.rip >> 32) out.eip = 0;
    return true;
}

bool captureFault(pid_t pid, int signal, FaultView& f) {
    siginfo_t info{};
    if (ptrace(PTRACE_GETSIGINFO, pid, nullptr, &info) != 0) return false;
    // Only the kernel's own signals: one the part could have sent itself has no fault behind it
    // (it can't, but a user's kill can).
    if (info.si_code <= 0) return false;
    if (!readPartRegisters(pid, f.registers)) return false;
    f.seen = true;
    f.signal = signal;
    f.code = info.si_code;
    f.address = uint32_t(uintptr_t(info.si_addr));
    if (signal == SIGSYS) {
        f.systemCall = info.si_syscall;
        f.address = uint32_t(uintptr_t(info.si_call_addr));
    }
    return true;
}

void commitFault(HelperTrace& trace, const FaultView& fault) {
    if (trace.fault.seen) return;
    trace.fault = fault;
    if (trace.onFault) trace.onFault();
}

namespace {
void recordFault(HelperTrace& trace, int signal) {
    FaultView fault;
    if (!trace.fault.seen && captureFault(trace.pid, signal, fault)) commitFault(trace, fault);
}

// Handles one wait status; true when it says the helper has ended.
bool handle(HelperTrace& trace, int status, int* stoppedBy) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
        trace.ended = true;
        trace.status = status;
        return true;
    }
    if (!WIFSTOPPED(status)) return false;
    int signal = WSTOPSIG(status);
    if (stoppedBy) *stoppedBy = signal;
    trace.traced = trace.checked = true;
    if (isFault(signal)) recordFault(trace, signal);
    return false;
}

void resume(pid_t pid, int signal) {
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
}
}  // namespace

bool tracedByPlayer(HelperTrace& trace) {
    if (trace.checked || trace.ended) return trace.traced;
    std::ifstream status("/proc/" + std::to_string(trace.pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) {
            trace.checked = true;
            trace.traced = std::strtol(line.c_str() + 10, nullptr, 10) == long(getpid());
        }
    return trace.traced;
}

bool takeStops(HelperTrace& trace) {
    while (!trace.ended) {
        int status = 0;
        pid_t r = waitpid(trace.pid, &status, WNOHANG | __WALL);
        if (r < 0 && errno == EINTR) continue;
        // ECHILD: someone set SIGCHLD to be ignored and the kernel reaped it already.
        if (r < 0) {
            trace.ended = true;
            trace.status = 0;
            return true;
        }
        if (r == 0) return false;
        int signal = 0;
        if (handle(trace, status, &signal)) return true;
        resume(trace.pid, isStop(signal) ? 0 : signal);
    }
    return true;
}

bool sampleRegisters(HelperTrace& trace, PartRegisters& registers) {
    if (trace.ended || !tracedByPlayer(trace)) return false;
    if (kill(trace.pid, SIGSTOP) != 0) return false;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(trace.pid, &status, __WALL);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            trace.ended = true;
            return false;
        }
        int signal = 0;
        if (handle(trace, status, &signal)) return false;
        if (signal == SIGSTOP) {
            bool ok = readPartRegisters(trace.pid, registers);
            resume(trace.pid, 0);
            return ok;
        }
        resume(trace.pid, isStop(signal) ? 0 : signal);
    }
}

int endTracedHelper(HelperTrace& trace) {
    if (trace.ended) return trace.status;
    kill(trace.pid, SIGKILL);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(trace.pid, &status, __WALL);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            trace.ended = true;
            return trace.status = 0;
        }
        // A stop taken before the kill is still reported first.
        if (handle(trace, status, nullptr)) return trace.status;
    }
}

}  // namespace sandbox
