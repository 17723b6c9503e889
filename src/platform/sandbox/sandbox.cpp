#include "platform/sandbox/sandbox.h"

#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/sandbox/control_block.h"
#include "platform/sandbox/debug_stops.h"
#include "platform/sandbox/helper_process.h"
#include "platform/sandbox/helper_trace.h"
#include "platform/sandbox/part_rhythm.h"
#include "platform/sandbox/part_sampler.h"

namespace sandbox {

static_assert(SANDBOX_CB == guest::kControlBlock && SANDBOX_CB_SIZE <= guest::kControlBlockSize);
static_assert(SANDBOX_GUEST_BASE == guest::kBase && SANDBOX_GUEST_SIZE == guest::kSize);
static_assert(SANDBOX_INFO_BLOCK_CELL == guest::kInfoBlockCell);
static_assert(SANDBOX_TICK_COUNTER == guest::kTickCounter);
static_assert(SANDBOX_MUSIC_POSITION == guest::kMusicPosition);
static_assert(SANDBOX_GUARD_PAGE == guest::kGuardPage && SANDBOX_FIRST_BLOCK == guest::kFirstBlock);

namespace {
// Deadlines are futex timeouts, so they are kept in the kernel's own monotonic time.
using platform::monotonicNs;

// A quit request is looked for at least this often while the part runs without a gate call.
constexpr int64_t kQuitPollNs = 40'000'000;
// Under a debugger, how often the helper's stops and gdb's Ctrl-C are looked for.
constexpr int64_t kDebugPollNs = 5'000'000;
// Parts that wait for the clock call gates in tight loops, so both sides spin a little
// before they sleep; on a single processor spinning only keeps the other side off it.
bool worthSpinning() {
    static const bool worth = [] {
        cpu_set_t cpus;
        return sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) > 1;
    }();
    return worth;
}
constexpr uint32_t kHelperSpinCounts = 100000;
// Part stacks are Blocks, which start at kFirstBlock; the StartFrame needs 58 bytes below T.
constexpr uint32_t kFrameBytes = 58;

// Set by letPartSideSleep during a gate's work; the spin budget comes back with the reply.
// Only then: the helper's spin loop reads the budget's cache line, and a store to it on
// every reply makes the hot round trip slower.
bool partSideSleeping = false;

// Nanoseconds per time-stamp count, learnt against the monotonic clock over the process's
// first parts; 0 until enough time has passed for a good figure.
double nsPerTscCount() {
    static const uint64_t firstCount = __rdtsc();
    static const int64_t firstNs = monotonicNs();
    static double rate = 0;
    if (rate == 0) {
        int64_t since = monotonicNs() - firstNs;
        uint64_t counts = __rdtsc() - firstCount;
        if (since >= 20000000 && counts > 0) rate = double(since) / double(counts);
    }
    return rate;
}

uint32_t* controlWord(uint32_t offset) {
    return reinterpret_cast<uint32_t*>(guest::ptr(SANDBOX_CB + offset, 4));
}

uint32_t readWord(uint32_t offset) { return __atomic_load_n(controlWord(offset), __ATOMIC_ACQUIRE); }

void writeWord(uint32_t offset, uint32_t value) {
    __atomic_store_n(controlWord(offset), value, __ATOMIC_RELEASE);
}

// How long the helper's gates spin on a reply before they sleep.
void giveSpinBudget() {
    writeWord(SANDBOX_CB_SPIN_COUNTS, worthSpinning() ? kHelperSpinCounts : 0);
    partSideSleeping = false;
}

// Sequentially consistent on both sides: either the helper sees the reply before it
// sleeps, or its waiting flag is seen here. A part can clear the flag only to its own harm.
// True when the helper was asleep and had to be woken.
bool postReply() {
    __atomic_store_n(controlWord(SANDBOX_CB_STATE), uint32_t(SANDBOX_REPLY), __ATOMIC_SEQ_CST);
    if (!__atomic_load_n(controlWord(SANDBOX_CB_HELPER_WAITING), __ATOMIC_SEQ_CST)) return false;
    syscall(SYS_futex, controlWord(SANDBOX_CB_STATE), FUTEX_WAKE, 1, nullptr, nullptr, 0);
    return true;
}

// Sleeps on the state word until it differs from seen or untilNs has come. A part may clear
// the waiting flag; then only the deadline wakes us, which is still safe.
uint32_t sleepOnState(uint32_t seen, int64_t untilNs) {
    // A sleep that ends on time must not end the kernel's default 50 us late.
    static thread_local bool slackSet = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)slackSet;
    __atomic_store_n(controlWord(SANDBOX_CB_PLAYER_WAITING), 1u, __ATOMIC_SEQ_CST);
    uint32_t state;
    for (;;) {
        state = __atomic_load_n(controlWord(SANDBOX_CB_STATE), __ATOMIC_SEQ_CST);
        if (state != seen) break;
        int64_t left = untilNs - monotonicNs();
        if (left <= 0) break;
        timespec timeout{time_t(left / 1000000000), long(left % 1000000000)};
        syscall(SYS_futex, controlWord(SANDBOX_CB_STATE), FUTEX_WAIT, seen, &timeout, nullptr, 0);
    }
    writeWord(SANDBOX_CB_PLAYER_WAITING, 0);
    return state;
}

// The state word once it differs from seen, or seen when the deadline passed first: as the
// plan says, a sleep, a spin, then a sleep again. While the helper just woken may have been put
// on this processor, the spin yields it.
uint32_t awaitState(uint32_t seen, int64_t deadlineNs, const WaitPlan& plan, bool yield) {
    uint32_t state = seen;
    if (plan.sleepUntilNs > monotonicNs()) {
        state = sleepOnState(seen, std::min(plan.sleepUntilNs, deadlineNs));
        if (state != seen) return state;
    }
    int64_t spinUntil = std::min(plan.spinUntilNs, deadlineNs);
    while (monotonicNs() < spinUntil) {
        state = readWord(SANDBOX_CB_STATE);
        if (state != seen) return state;
        if (yield)
            sched_yield();
        else
            __builtin_ia32_pause();
    }
    return sleepOnState(seen, deadlineNs);
}

std::string signalName(uint32_t signal, uint32_t code) {
    switch (signal) {
        case SIGSEGV: return "segmentation fault";
        case SIGBUS: return "bus error";
        case SIGILL: return "illegal instruction";
        case SIGFPE:
            return code == FPE_INTDIV || code == FPE_INTOVF ? "division by zero" : "floating-point exception";
        case SIGTRAP: return "breakpoint";
        case SIGSYS: return "system call";
        case SIGKILL: return "killed";
        default: return "signal " + std::to_string(signal);
    }
}

bool caughtByHandlers(uint32_t signal) {
    for (int caught : {SANDBOX_FAULT_SIGNALS})
        if (signal == uint32_t(caught)) return true;
    return false;
}

const char* setupStepName(uint32_t step) {
    switch (step) {
        case SANDBOX_STEP_LAYOUT: return "its own memory lies below 4 GiB";
        case SANDBOX_STEP_GUARD: return "the guard page";
        case SANDBOX_STEP_RUNNER: return "the runner page";
        case SANDBOX_STEP_SIGNALS: return "the fault handlers";
        case SANDBOX_STEP_LIMITS: return "the process limits";
        case SANDBOX_STEP_FILTER: return "the system-call filter";
        case SANDBOX_STEP_WINDOW: return "the guest window";
        default: return "an unknown step";
    }
}

PartResult crashed(std::string what, uint32_t eip = 0) {
    return PartResult{PartEnd::Crashed, std::move(what), eip};
}

// The sandbox can't work at all: the user should hear why, not only the debug log.
PartResult unavailable(const std::string& why) {
    std::fprintf(stderr, "korvanel: the part sandbox can't run: %s\n", why.c_str());
    return crashed("sandbox unavailable");
}

// Page-fault error code bits: the access was a write, an instruction fetch.
constexpr uint32_t kErrorWrite = 1u << 1, kErrorFetch = 1u << 4;
// Written at the fault's stop, when the part can no longer run: only the helper's handler
// writes the true code over it.
constexpr uint32_t kErrorUnknown = 0xFFFFFFFFu;

// The kind of a fault the player saw, in the words of the report.
FaultReport describeFault(const FaultView& view, uint32_t error, const PartEntry& entry) {
    FaultReport f;
    f.seen = true;
    f.registers = view.registers;
    f.address = view.address;
    // Below its stack's first byte the part has run off its stack, however far it got before
    // something faulted.
    const bool overflow = entry.stackBottom && view.registers.esp < entry.stackBottom &&
                          view.registers.esp >= guest::kBase;
    switch (view.signal) {
        case SIGSEGV:
            f.hasAddress = view.code == SEGV_MAPERR || view.code == SEGV_ACCERR;
            if (overflow)
                f.kind = "stack overflow";
            else if (!f.hasAddress)
                f.kind = "protection fault";
            else if (error != kErrorUnknown && (error & kErrorFetch))
                f.kind = "execute";
            else if (error != kErrorUnknown)
                f.kind = error & kErrorWrite ? "write" : "read";
            else
                f.kind = view.address == view.registers.eip ? "execute" : "access";
            break;
        case SIGBUS:
            f.kind = "bus error";
            f.hasAddress = true;
            break;
        case SIGILL: f.kind = "illegal instruction"; break;
        case SIGFPE:
            f.kind = view.code == FPE_INTDIV || view.code == FPE_INTOVF ? "divide error"
                                                                        : "floating-point error";
            break;
        case SIGTRAP: f.kind = "breakpoint"; break;
        case SIGSYS:
            f.kind = "forbidden system call";
            f.systemCall = view.systemCall;
            break;
        default: f.kind = "signal " + std::to_string(view.signal); break;
    }
    return f;
}

// What the helper reported once it was ended. A set-up failure counts only with its
// report from the pipe: a part can write the state, or exit with any code, but not write.
// A crash counts only as the player saw it through the trace: the part can write a report of
// its own into the control block, but it can't make the kernel stop its helper.
PartResult finalReport(uint32_t state, HelperTrace& trace, int report, const PartEntry& entry) {
    // Asked while the helper is there to ask about.
    const bool traced = state == SANDBOX_CRASHED && tracedByPlayer(trace);
    const int status = endTracedHelper(trace);
    uint32_t step = 0, error = 0;
    if (readSetupReport(report, step, error))
        return unavailable(std::string("korvanel-part failed to set up ") + setupStepName(step) + ": " +
                           std::strerror(int(error)));
    const FaultView& view = trace.fault;
    if (view.seen) {
        PartResult r = crashed(signalName(uint32_t(view.signal), uint32_t(view.code)), view.registers.eip);
        r.fault = describeFault(view, readWord(SANDBOX_CB_FAULT_ERROR), entry);
        return r;
    }
    switch (state) {
        case SANDBOX_RETURNED: return PartResult{PartEnd::Returned, {}, 0};
        case SANDBOX_CRASHED: {
            if (traced) return crashed("forged crash report");
            // Without the trace, only a signal the fault handlers catch makes it one of theirs.
            uint32_t signal = readWord(SANDBOX_CB_FAULT_SIGNAL);
            if (!caughtByHandlers(signal)) return crashed("malformed crash report");
            return crashed(signalName(signal, readWord(SANDBOX_CB_FAULT_CODE)),
                           readWord(SANDBOX_CB_FAULT_EIP));
        }
        case SANDBOX_SETUP_FAILED: return crashed("forged set-up report");
        default: break;
    }
    if (WIFSIGNALED(status)) return crashed(signalName(uint32_t(WTERMSIG(status)), 0));
    // Once the helper's own code for a window it could not map.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return crashed("forged set-up report");
    return crashed("exit without return");
}

// How long the part ran between the last gate's return and this call, by the helper's
// time-stamp counts; the part can write them, which only misleads the heuristics it feeds.
uint32_t partNs() {
    double rate = nsPerTscCount();
    if (rate == 0) return kPartTimeUnknown;
    uint32_t counts = readWord(SANDBOX_CB_CALL_TSC) - readWord(SANDBOX_CB_RESUME_TSC);
    double ns = double(counts) * rate;
    return ns < double(kPartTimeUnknown) ? uint32_t(ns) : kPartTimeUnknown - 1;
}

// How much of the part's state the gate compares, by the gate's own rule: its saved block, and
// the part stack above it up to T, all within a limit.
uint32_t comparedStateBytes(uint32_t savedAt, uint32_t stackTop) {
    if (savedAt < SANDBOX_FIRST_BLOCK || stackTop < savedAt) return SANDBOX_SAVED_BYTES;
    uint32_t bytes = (stackTop - savedAt) & ~3u;
    return std::clamp<uint32_t>(bytes, SANDBOX_SAVED_BYTES, SANDBOX_STATE_BYTES);
}

bool validEntry(const PartEntry& entry) {
    return entry.stackTop >= guest::kFirstBlock + kFrameBytes &&
           uint64_t(entry.stackTop) <= uint64_t(guest::kBase) + guest::kSize;
}

HelperTrace* runningHelper = nullptr;   // the helper of the part that runs now
PartSampler* runningSampler = nullptr;  // the kernel's samples of it, when it takes them

void openSampler(PartSampler& sampler, const Callbacks& callbacks) {
    std::string why;
    const bool opened = sampler.open(callbacks.kernelSampleNs, why);
    if (callbacks.samplerChosen) callbacks.samplerChosen(opened, why);
}

// A fault the trace saw marks the block before the helper goes on to its handler, so that
// only the handler's true error code counts.
void markFaultSeen() { writeWord(SANDBOX_CB_FAULT_ERROR, kErrorUnknown); }

bool helperGone(HelperTrace& trace) { return takeStops(trace); }

// Serves the helper's gate calls until it ends; it is always reaped on return.
PartResult superviseHelper(HelperTrace& trace, int report, const PartEntry& entry, const Callbacks& callbacks,
                           DebugSession& debug) {
    uint32_t seen = SANDBOX_RUNNING;
    bool resumed = false;  // a gate has given control back, so the part's time can be told
    bool wokeHelper = false;
    Rhythm rhythm;
    int64_t now = monotonicNs(), replyNs = now;  // replyNs: when the part was last given control
    WaitPlan plan = worthSpinning() ? planWait(rhythm, now) : WaitPlan{now, now};
    int64_t quitCheck = now + kQuitPollNs;
    int64_t nextPoll = callbacks.pollNs > 0 ? now + callbacks.pollNs : INT64_MAX;
    auto aborted = [&] {
        endTracedHelper(trace);
        return PartResult{PartEnd::Aborted, {}, 0};
    };
    // Under a debugger every stop of the helper is its, and is looked for often.
    auto stopsEnded = [&] {
        if (!debug.debugger) return helperGone(trace);
        interruptIfWanted(trace, debug);
        return takeDebugStops(trace, debug);
    };
    for (;;) {
        const int64_t debugPoll = debug.debugger ? monotonicNs() + kDebugPollNs : INT64_MAX;
        uint32_t state = awaitState(seen, std::min({quitCheck, nextPoll, debugPoll}), plan, wokeHelper);
        if (state == seen) {
            plan = WaitPlan{0, 0};  // past its plan: the part is busy for long
            if (stopsEnded()) {
                if (debug.killed) return aborted();
                return finalReport(readWord(SANDBOX_CB_STATE), trace, report, entry);
            }
            now = monotonicNs();
            if (now >= nextPoll) {
                if (callbacks.poll) callbacks.poll();
                nextPoll = now + callbacks.pollNs;
            }
            if (now < quitCheck) continue;
            if (callbacks.quitRequested && callbacks.quitRequested()) return aborted();
            // Held by a debugger, a part may well make no gate call for long.
            if (!debug.debugger && now - replyNs >= kHangNs && callbacks.hung &&
                callbacks.hung(now - replyNs) == GateAction::Abort)
                return aborted();
            quitCheck = monotonicNs() + kQuitPollNs;
            continue;
        }
        if (state == SANDBOX_RETURNED || state == SANDBOX_CRASHED || state == SANDBOX_SETUP_FAILED) {
            // A fault is told by the kernel before the handler's word: take both.
            stopsEnded();
            if (debug.killed) return aborted();
            return finalReport(state, trace, report, entry);
        }

        GateCall call{readWord(SANDBOX_CB_GATE), readWord(SANDBOX_CB_EAX), readWord(SANDBOX_CB_ECX),
                      readWord(SANDBOX_CB_EDX), readWord(SANDBOX_CB_ESI)};
        if (state != SANDBOX_REQUEST || call.gate >= kGateCount) {
            endTracedHelper(trace);
            return crashed("malformed request");
        }
        if (resumed) {
            call.partNs = partNs();
            // The part's own time, when known, leaves out how late a sleeping player woke.
            noteGap(rhythm, call.partNs != kPartTimeUnknown ? int64_t(call.partNs) : monotonicNs() - replyNs);
        }
        call.savedAt = readWord(SANDBOX_CB_SAVED_AT);
        call.stackTop = entry.stackTop;
        call.stateRepeats = readWord(SANDBOX_CB_STATE_REPEATS) != 0;
        call.stateBytes = comparedStateBytes(call.savedAt, entry.stackTop);
        call.firstOfPart = !resumed;
        GateReply reply{};
        if (callbacks.gate && callbacks.gate(call, reply) == GateAction::Abort) return aborted();
        writeWord(SANDBOX_CB_REPLY_EAX, reply.eax);
        writeWord(SANDBOX_CB_REPLY_EDX, reply.edx);
        if (partSideSleeping) giveSpinBudget();
        // A side just woken is often put on the other's processor: then the spin yields it.
        wokeHelper = postReply();
        seen = SANDBOX_REPLY;
        resumed = true;
        replyNs = monotonicNs();
        plan = worthSpinning() ? planWait(rhythm, replyNs) : WaitPlan{replyNs, replyNs};
        quitCheck = replyNs + kQuitPollNs;
    }
}

PartResult runHelper(const PartEntry& entry, const Callbacks& callbacks) {
    if (!guest::init()) return unavailable("no guest window");
    if (!validEntry(entry)) return crashed("invalid part stack", entry.entry);

    std::memset(guest::ptr(SANDBOX_CB, SANDBOX_CB_SIZE), 0, SANDBOX_CB_SIZE);
    writeWord(SANDBOX_CB_ENTRY, entry.entry);
    writeWord(SANDBOX_CB_STACK_TOP, entry.stackTop);
    giveSpinBudget();
    writeWord(SANDBOX_CB_STATE, SANDBOX_RUNNING);
    nsPerTscCount();

    // A debugger sees the part before its first instruction.
    DebugSession debug;
    debug.debugger = installedDebugger();
    if (debug.debugger) armEntry(debug, entry.entry);

    // The kernel's sampler is inherited at the spawn: it must be open before.
    PartSampler sampler;
    if (callbacks.kernelSampleNs > 0) openSampler(sampler, callbacks);
    std::string error;
    int report = -1;
    pid_t pid = spawnHelper(error, report);
    if (pid < 0) {
        disarmEntry(debug);
        return unavailable(error);
    }
    HelperTrace trace;
    trace.pid = pid;
    trace.onFault = markFaultSeen;
    runningHelper = &trace;
    sampler.follow(pid);
    if (sampler.isOpen()) runningSampler = &sampler;
    PartResult result = superviseHelper(trace, report, entry, callbacks, debug);
    // The samples of the part's last moments, before the ring goes.
    if (runningSampler && callbacks.poll) callbacks.poll();
    runningSampler = nullptr;
    runningHelper = nullptr;
    disarmEntry(debug);
    close(report);
    return result;
}

PartResult runInHelper(const PartEntry& entry, const Callbacks& callbacks) {
    PartResult result = runHelper(entry, callbacks);
    guest::scrubFreePages();
    return result;
}

PartRunner runner = runInHelper;
}  // namespace

int64_t partCpuNs() {
    clockid_t clock{};
    timespec ts{};
    if (!runningHelper || clock_getcpuclockid(runningHelper->pid, &clock) != 0 ||
        clock_gettime(clock, &ts) != 0)
        return -1;
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void setPartRunner(PartRunner r) { runner = r ? r : runInHelper; }

PartResult runPart(const PartEntry& entry, const Callbacks& callbacks) { return runner(entry, callbacks); }

uint32_t gateAddress(Gate gate) { return SANDBOX_RUNNER_PAGE + SANDBOX_GATE_OFFSET(uint32_t(gate)); }

bool sampleRunningPart(PartRegisters& registers) {
    return runningHelper && sampleRegisters(*runningHelper, registers);
}

bool drainPartSamples(const std::function<void(const KernelSample&)>& take) {
    if (!runningSampler) return false;
    runningSampler->drain(take);
    return true;
}

void letPartSideSleep() {
    writeWord(SANDBOX_CB_SPIN_COUNTS, 0);
    partSideSleeping = true;
}

}  // namespace sandbox
