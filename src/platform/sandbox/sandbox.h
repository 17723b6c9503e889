#pragma once
// The part sandbox: runs one code part natively in a fresh helper process (korvanel-part)
// that sees only the guest window, under a seccomp filter that allows futex and exit.
// The player does each gate's work on its own thread while the part waits.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sandbox/call_numbers.h"
#include "platform/sandbox/control_block.h"
#include "platform/sandbox/part_registers.h"

namespace sandbox {

constexpr uint16_t kCodeSelector = SANDBOX_CODE_SELECTOR;  // the 32-bit user code selector
constexpr uint16_t kDataSelector = SANDBOX_DATA_SELECTOR;  // the user data selector

// Gates by their order in the StartFrame.
enum Gate : uint32_t {
    kMemoryGate = SANDBOX_MEMORY_GATE,
    kMusicGate = SANDBOX_MUSIC_GATE,
    kIdleGate1 = SANDBOX_IDLE_GATE_1,
    kIdleGate2 = SANDBOX_IDLE_GATE_2,
    kPresentGate = SANDBOX_PRESENT_GATE,
    kIdleGate3 = SANDBOX_IDLE_GATE_3,
    kIdleGate4 = SANDBOX_IDLE_GATE_4,
    kGateCount = SANDBOX_GATE_COUNT,
};

// Where the part starts: its entry address and T, the top of its part stack. The sandbox
// builds the StartFrame below T and loads the entry registers.
struct PartEntry {
    uint32_t entry;
    uint32_t stackTop;
    uint32_t stackBottom = 0;  // the part stack's first address: below it ESP has overflowed
};

constexpr uint32_t kPartTimeUnknown = UINT32_MAX;

struct GateCall {
    uint32_t gate;
    uint32_t eax, ecx, edx, esi;  // the part's registers at the call
    // How long the part ran since the previous gate gave control back, in ns: a few tens
    // when it only calls again. kPartTimeUnknown for its first call, or while the sandbox
    // does not yet know the time-stamp counter's rate.
    uint32_t partNs = kPartTimeUnknown;
    // Where the gate saved the part's registers on its stack, and T, the part stack's top.
    // Both 0 when not known. The part may have forged savedAt.
    uint32_t savedAt = 0, stackTop = 0;
    // The part called with the same state as at its previous call, in the stateBytes from
    // savedAt that the gate compares: what it saved (FS, GS, the general registers, the return
    // address) and, when they lie on the part stack, the part's frames above. The part can
    // forge this, and so have itself held or not.
    bool stateRepeats = false;
    uint32_t stateBytes = 0;
    bool firstOfPart = false;  // the part's first gate call
};

struct GateReply {
    uint32_t eax, edx;  // result registers, used as each gate's contract says
};

enum class GateAction { Resume, Abort };

struct Callbacks {
    // The gate's work. Abort ends the part at once, without returning to it.
    std::function<GateAction(const GateCall&, GateReply&)> gate;
    // Asked at least every 50 ms while the part runs without calling a gate; true ends it.
    std::function<bool()> quitRequested;
    // Told at least every 50 ms once the part has run for kHangNs without a gate call, with
    // how long it has been; Abort ends it. sampleRunningPart tells where it runs.
    std::function<GateAction(int64_t sinceGateNs)> hung;
    // Called about every pollNs while the part runs (pollNs 0: never), for a sampler that
    // asks sampleRunningPart where the part is, or takes the kernel's samples with
    // drainPartSamples; once more when the part has ended, while they can still be read.
    std::function<void()> poll;
    int64_t pollNs = 0;
    // Not 0: the kernel is asked to sample the part every this much of its processor time,
    // and samplerChosen told whether it does (else why not: then sampleRunningPart it is).
    int64_t kernelSampleNs = 0;
    std::function<void(bool kernelSamples, const std::string& why)> samplerChosen;
};

constexpr int64_t kHangNs = 2'000'000'000;  // no gate call for this long: the part hangs

enum class PartEnd { Returned, Aborted, Crashed };

// A fault as the player saw it through the kernel, never from memory the part can write.
struct FaultReport {
    bool seen = false;
    // "read", "write", "execute", "illegal instruction", "divide error", "floating-point
    // error", "breakpoint", "stack overflow", "bus error", "forbidden system call", or
    // "protection fault" (a fault that is no access to a page, such as a bad selector).
    std::string kind;
    bool hasAddress = false;  // read, write, execute, stack overflow: the address accessed
    uint32_t address = 0;
    int systemCall = -1;  // forbidden system call: its number
    PartRegisters registers{};
};

struct PartResult {
    PartEnd end;
    // Crashed: "segmentation fault", "bus error", "illegal instruction", "division by zero",
    // "floating-point exception", "breakpoint", "system call", "killed", "malformed request",
    // "exit without return", "malformed crash report", "forged crash report", "forged set-up
    // report", "invalid part stack", "sandbox unavailable" (also told on stderr).
    std::string what;
    uint32_t eip;       // Crashed: where, 0 when not known
    FaultReport fault;  // Crashed by a fault the player saw itself
};

// Runs the part with the installed runner: by default in a fresh helper, returning once it
// has ended and been reaped. Afterwards every page of the window outside a Block reads as
// zero again.
PartResult runPart(const PartEntry& entry, const Callbacks& callbacks);
// The processor time the running part's helper has used, in ns; -1 when no helper runs.
int64_t partCpuNs();

// What runs parts; a backend or a test installs another (nullptr: the helper process).
using PartRunner = PartResult (*)(const PartEntry& entry, const Callbacks& callbacks);
void setPartRunner(PartRunner runner);

uint32_t gateAddress(Gate gate);  // the flat address the StartFrame gives for a gate

// Where the running part is now: the helper is stopped for a moment, its registers read
// from outside, and let go on. Only from the callbacks (a gate's work, quitRequested, hung,
// poll); false when no part runs or the helper can't be traced. Inside a gate's work EIP is
// the gate's, in the runner page.
bool sampleRunningPart(PartRegisters& registers);

// The kernel's samples of the running part since the last call, each with the registers and
// the top of the stack as they were then, handed to take. Only from poll; false when the
// kernel doesn't sample this part (then sampleRunningPart is the way).
struct KernelSample {
    PartRegisters registers{};
    std::vector<uint8_t> stack;  // the part's memory from registers.esp on
};
bool drainPartSamples(const std::function<void(const KernelSample&)>& take);

// Called during a gate's work that will take long (a reply held back until something can
// change): the part's side sleeps at once instead of spinning on the reply.
void letPartSideSleep();

}  // namespace sandbox
