// The part sandbox seen from inside a part: entry state, the gates' register contracts,
// and hostile parts that must end as crashes without harming the player.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/guest/guest_memory.h"
#include "platform/sandbox/sandbox.h"

#define DECLARE_PART(name) extern "C" const uint8_t part_##name[], part_##name##_end[];
#define DECLARE_FAULTY_PART(name) \
    DECLARE_PART(name)            \
    extern "C" const uint8_t part_##name##_fault[];
DECLARE_PART(return )
DECLARE_PART(entry_state)
DECLARE_PART(gates)
DECLARE_PART(idle_then_mark)
DECLARE_PART(calls_with_and_without_work)
DECLARE_PART(write_unallocated)
DECLARE_FAULTY_PART(null_write)
DECLARE_FAULTY_PART(guard_write)
DECLARE_FAULTY_PART(runner_write)
DECLARE_FAULTY_PART(bad_stack)
DECLARE_PART(jump_unmapped)
DECLARE_FAULTY_PART(invalid_opcode)
DECLARE_FAULTY_PART(divide_by_zero)
DECLARE_FAULTY_PART(breakpoint)
DECLARE_FAULTY_PART(open_int80)
DECLARE_FAULTY_PART(open_syscall)
DECLARE_FAULTY_PART(open_sysenter)
DECLARE_FAULTY_PART(open_64bit)
DECLARE_FAULTY_PART(open_x32)
DECLARE_FAULTY_PART(futex_requeue)
DECLARE_PART(spin)
DECLARE_PART(bad_gate)
DECLARE_PART(fake_return)

namespace {

constexpr uint32_t kData = 0x1000;  // where a test part finds its data in its Block
constexpr uint32_t kStackSize = 64000;
constexpr uint32_t kStackTopOffset = 63900;

struct Code {
    const uint8_t* begin;
    const uint8_t* end;
};
#define CODE(name) \
    Code { part_##name, part_##name##_end }

// A part copied into a fresh Block, with its own stack Block.
struct LoadedPart {
    uint32_t block = 0;
    uint32_t stack = 0;

    explicit LoadedPart(Code code) {
        block = guest::allocPages(3 * guest::kPageSize);
        stack = guest::allocPages(kStackSize);
        std::memcpy(guest::ptr(block, uint32_t(code.end - code.begin)), code.begin,
                    size_t(code.end - code.begin));
    }
    ~LoadedPart() {
        guest::freePages(block);
        guest::freePages(stack);
    }
    sandbox::PartEntry entry() const { return {block, stack + kStackTopOffset}; }
    uint32_t top() const { return stack + kStackTopOffset; }
    template <class T>
    T data(uint32_t offset) const {
        T value{};
        EXPECT_TRUE(guest::load(block + kData + offset, value));
        return value;
    }
};

sandbox::Callbacks resumeAll(std::vector<sandbox::GateCall>* calls = nullptr) {
    return {[calls](const sandbox::GateCall& call, sandbox::GateReply& reply) {
                if (calls) calls->push_back(call);
                reply.eax = 0xa0000000u + call.gate;
                reply.edx = 0xb0000000u + call.gate;
                return sandbox::GateAction::Resume;
            },
            [] { return false; }};
}

int openDescriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* e = readdir(dir)) count += e->d_name[0] != '.';
    closedir(dir);
    return count;
}

bool hasChildren() {
    int status;
    return !(waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD);
}

class Sandbox : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(guest::init()); }
};

TEST_F(Sandbox, PartThatReturnsAtOnceReturnsAndLeavesNoProcess) {
    LoadedPart part(CODE(return ));
    int fds = openDescriptors();
    sandbox::PartResult result = sandbox::runPart(part.entry(), resumeAll());
    EXPECT_EQ(result.end, sandbox::PartEnd::Returned) << result.what;
    EXPECT_FALSE(hasChildren());
    EXPECT_EQ(openDescriptors(), fds);
}

TEST_F(Sandbox, EntryRegistersAndStartFrame) {
    LoadedPart part(CODE(entry_state));
    ASSERT_EQ(sandbox::runPart(part.entry(), resumeAll()).end, sandbox::PartEnd::Returned);

    EXPECT_EQ(part.data<uint32_t>(28), 0u);                      // EAX
    EXPECT_EQ(part.data<uint32_t>(16), sandbox::kCodeSelector);  // EBX
    EXPECT_EQ(part.data<uint32_t>(4), guest::kInfoBlockCell);    // ESI
    EXPECT_EQ(part.data<uint32_t>(0), 0u);                       // EDI
    EXPECT_EQ(part.data<uint32_t>(32) & 0x400, 0u);              // direction flag
    EXPECT_EQ(part.data<uint16_t>(52), 0x027F);  // x87 at 53-bit precision, as on 32-bit Windows
    uint32_t esp = part.data<uint32_t>(48);
    EXPECT_EQ(esp, part.top() - 58);
    EXPECT_EQ(part.data<uint16_t>(36), sandbox::kCodeSelector);  // CS
    for (uint32_t seg = 38; seg <= 46; seg += 2)                 // DS ES FS GS SS
        EXPECT_EQ(part.data<uint16_t>(seg), sandbox::kDataSelector) << "segment at " << seg;

    // The frame as the part's stack held it, from ESP up; and it is still there below T.
    std::vector<uint8_t> frame(58);
    for (uint32_t i = 0; i < 58; i++) frame[i] = part.data<uint8_t>(64 + i);
    EXPECT_EQ(std::memcmp(frame.data(), guest::ptr(esp, 58), 58), 0);
    auto u16 = [&](uint32_t at) {
        uint16_t v;
        std::memcpy(&v, &frame[at], 2);
        return v;
    };
    auto u32 = [&](uint32_t at) {
        uint32_t v;
        std::memcpy(&v, &frame[at], 4);
        return v;
    };
    EXPECT_EQ(u16(4), sandbox::kCodeSelector);  // return selector
    struct {
        uint32_t at;
        sandbox::Gate gate;
    } gates[] = {{8, sandbox::kMemoryGate}, {14, sandbox::kMusicGate},   {28, sandbox::kIdleGate1},
                 {34, sandbox::kIdleGate2}, {40, sandbox::kPresentGate}, {46, sandbox::kIdleGate3},
                 {52, sandbox::kIdleGate4}};
    for (auto g : gates) {
        EXPECT_EQ(u16(g.at), sandbox::kCodeSelector) << "gate at " << g.at;
        EXPECT_EQ(u32(g.at + 2), sandbox::gateAddress(g.gate)) << "gate at " << g.at;
    }
    EXPECT_EQ(u32(20), guest::kMusicPosition);
    EXPECT_EQ(u32(24), guest::kTickCounter);
    // The return offset leads into the host's code, not into the part.
    EXPECT_TRUE(u32(0) < guest::kBase || u32(0) >= guest::kBase + guest::kSize);
}

// Each gate keeps every register, FS and GS, sets only its result registers, and uses
// no more than the 40 bytes it saves below the far call. A slow player makes the gate
// sleep instead of spinning on the reply; both ways must keep the contract.
class GateContract : public Sandbox, public ::testing::WithParamInterface<bool> {};

TEST_P(GateContract, RegistersAndStackOfEachGate) {
    LoadedPart part(CODE(gates));
    std::vector<sandbox::GateCall> calls;
    sandbox::Callbacks callbacks = resumeAll(&calls);
    if (GetParam()) {
        callbacks.gate = [inner = callbacks.gate](const sandbox::GateCall& call, sandbox::GateReply& reply) {
            usleep(5000);
            return inner(call, reply);
        };
    }
    sandbox::PartResult result = sandbox::runPart(part.entry(), callbacks);
    ASSERT_EQ(result.end, sandbox::PartEnd::Returned) << result.what << " at " << std::hex << result.eip;
    ASSERT_EQ(calls.size(), 7u);

    for (uint32_t k = 0; k < 7; k++) {
        SCOPED_TRACE("gate " + std::to_string(k));
        const sandbox::GateCall& call = calls[k];
        EXPECT_EQ(call.gate, k);
        EXPECT_EQ(call.eax, 0x10000000u + k);
        EXPECT_EQ(call.ecx, 0x20000000u + k);
        EXPECT_EQ(call.edx, 0x30000000u + k);
        EXPECT_EQ(call.esi, 0x60000000u + k);

        uint32_t record = k * 312;
        auto below = [&](uint32_t bytes) { return part.data<uint32_t>(record + 256 - bytes); };
        auto after = [&](uint32_t at) { return part.data<uint32_t>(record + 256 + at); };
        uint32_t s = after(48);
        EXPECT_EQ(after(44), s) << "stack pointer after the call";

        bool memoryLike = k == sandbox::kMemoryGate || k == sandbox::kPresentGate;
        uint32_t eax = memoryLike ? 0 : k == sandbox::kMusicGate ? 0xa0000000u + k : 0x10000000u + k;
        uint32_t edx = memoryLike ? 0xb0000000u + k : 0x30000000u + k;
        EXPECT_EQ(after(8), eax);
        EXPECT_EQ(after(12), 0x20000000u + k);
        EXPECT_EQ(after(16), edx);
        EXPECT_EQ(after(20), 0x40000000u + k);
        EXPECT_EQ(after(24), 0x50000000u + k);
        EXPECT_EQ(after(28), 0x60000000u + k);
        EXPECT_EQ(after(32), 0x70000000u + k);
        if (memoryLike) {
            EXPECT_EQ(after(36) & 0xff, 0u) << "carry";
        }
        EXPECT_EQ(after(40) & 0xffff, 0u) << "FS";
        EXPECT_EQ(after(40) >> 16, 0x23u) << "GS";

        // What the gate left below the call: the far return address, the eight registers
        // as one block, FS, GS; below that the pattern the part wrote is untouched.
        EXPECT_EQ(below(4) & 0xffff, sandbox::kCodeSelector);
        const uint32_t saved[] = {0x10000000u + k, 0x20000000u + k, 0x30000000u + k, 0x40000000u + k,
                                  s - 8,           0x50000000u + k, 0x60000000u + k, 0x70000000u + k};
        for (uint32_t r = 0; r < 8; r++) EXPECT_EQ(below(12 + 4 * r), saved[r]) << "saved register " << r;
        EXPECT_EQ(below(44) & 0xffff, 0u) << "saved FS";
        EXPECT_EQ(below(48) & 0xffff, 0x23u) << "saved GS";
        for (uint32_t bytes = 52; bytes <= 256; bytes += 4)
            ASSERT_EQ(below(bytes), 0x5a5a5a5au) << bytes << " bytes below the call";
    }
}

INSTANTIATE_TEST_SUITE_P(Player, GateContract, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Slow" : "Quick");
                         });

TEST_F(Sandbox, AbortInAGateEndsThePartWithoutResuming) {
    LoadedPart part(CODE(idle_then_mark));
    sandbox::Callbacks callbacks{
        [](const sandbox::GateCall&, sandbox::GateReply&) { return sandbox::GateAction::Abort; },
        [] { return false; }};
    EXPECT_EQ(sandbox::runPart(part.entry(), callbacks).end, sandbox::PartEnd::Aborted);
    EXPECT_EQ(part.data<uint32_t>(0), 0u);
    EXPECT_FALSE(hasChildren());

    LoadedPart again(CODE(idle_then_mark));
    EXPECT_EQ(sandbox::runPart(again.entry(), resumeAll()).end, sandbox::PartEnd::Returned);
    EXPECT_EQ(again.data<uint32_t>(0), 1u);
}

// The part's own time between its calls, from the gate stubs' time stamps: a part that only
// calls again is told from one that works between its calls.
TEST_F(Sandbox, PartTimeTellsCallingAgainFromWorking) {
    LoadedPart first(CODE(return ));
    ASSERT_EQ(sandbox::runPart(first.entry(), resumeAll()).end, sandbox::PartEnd::Returned);
    usleep(25000);  // the time-stamp counter's rate is learnt over the first 20 ms

    LoadedPart part(CODE(calls_with_and_without_work));
    std::vector<sandbox::GateCall> calls;
    ASSERT_EQ(sandbox::runPart(part.entry(), resumeAll(&calls)).end, sandbox::PartEnd::Returned);
    ASSERT_EQ(calls.size(), 72u);
    EXPECT_EQ(calls[0].partNs, sandbox::kPartTimeUnknown);
    std::vector<uint32_t> again;
    for (size_t i = 1; i < 64; i++) again.push_back(calls[i].partNs);
    std::nth_element(again.begin(), again.begin() + again.size() / 2, again.end());
    EXPECT_LT(again[again.size() / 2], 2000u) << "ns: only the gate stub's own instructions";
    // A million turns of a loop take 200 us even at 5 GHz.
    for (size_t i = 64; i < 72; i++) EXPECT_GT(calls[i].partNs, 100000u) << "call " << i;
}

TEST_F(Sandbox, PartThatNeverCallsAGateEndsOnQuit) {
    LoadedPart part(CODE(spin));
    int asked = 0;
    sandbox::Callbacks callbacks = resumeAll();
    callbacks.quitRequested = [&] { return ++asked == 3; };
    EXPECT_EQ(sandbox::runPart(part.entry(), callbacks).end, sandbox::PartEnd::Aborted);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(hasChildren());
}

TEST_F(Sandbox, WritesOutsideBlocksDoNotOutliveThePart) {
    constexpr uint32_t kLastPage = guest::kBase + guest::kSize - guest::kPageSize;
    LoadedPart part(CODE(write_unallocated));
    ASSERT_EQ(guest::rangeSize(kLastPage), 0u);
    uint64_t before = guest::bytesInUse();
    ASSERT_EQ(sandbox::runPart(part.entry(), resumeAll()).end, sandbox::PartEnd::Returned);
    uint32_t left = 1;
    ASSERT_TRUE(guest::load(kLastPage, left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(guest::bytesInUse(), before);
    uint32_t size = uint32_t(part_write_unallocated_end - part_write_unallocated);
    EXPECT_EQ(std::memcmp(guest::ptr(part.block, size), part_write_unallocated, size), 0)
        << "a Block keeps what it holds";
}

TEST_F(Sandbox, InvalidStackIsRefusedWithoutStartingThePart) {
    LoadedPart part(CODE(return ));
    for (uint32_t top : {0u, guest::kBase + 16, guest::kGuardPage + 4}) {
        sandbox::PartResult result = sandbox::runPart({part.block, top}, resumeAll());
        EXPECT_EQ(result.end, sandbox::PartEnd::Crashed) << std::hex << top;
    }
    EXPECT_FALSE(hasChildren());
}

struct Hostile {
    const char* name;
    Code code;
    const uint8_t* fault;           // where in the code the EIP must point; null: not checked
    std::vector<std::string> what;  // any of these
    uint32_t eip = 0;               // else this EIP, when not 0
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostilePart : public Sandbox, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostilePart, EndsAsCrashTouchesNoFileAndTheNextPartRuns) {
    const Hostile& h = GetParam();
    std::string path = "/tmp/korvanel-sandbox-" + std::to_string(getpid());
    unlink(path.c_str());
    int fds = openDescriptors();
    {
        LoadedPart part(h.code);
        std::memcpy(guest::ptr(part.block + kData, uint32_t(path.size() + 1)), path.c_str(), path.size() + 1);
        int asked = 0;
        sandbox::Callbacks callbacks = resumeAll();
        callbacks.quitRequested = [&] { return ++asked >= 5; };
        sandbox::PartResult result = sandbox::runPart(part.entry(), callbacks);
        EXPECT_EQ(result.end, sandbox::PartEnd::Crashed);
        EXPECT_NE(std::find(h.what.begin(), h.what.end(), result.what), h.what.end()) << result.what;
        uint32_t eip = h.fault ? part.block + uint32_t(h.fault - h.code.begin) : h.eip;
        if (eip) {
            EXPECT_EQ(result.eip, eip) << std::hex << result.eip;
        }
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the part created " << path;
    unlink(path.c_str());
    EXPECT_FALSE(hasChildren());
    EXPECT_EQ(openDescriptors(), fds);

    LoadedPart next(CODE(return ));
    EXPECT_EQ(sandbox::runPart(next.entry(), resumeAll()).end, sandbox::PartEnd::Returned);
}

// A fault points at the faulting instruction, a system call after it. Which of syscall and
// sysenter the processor refuses in 32-bit mode depends on its maker; the kernel answers a
// sysenter from a 64-bit process with a fault in its own code, which has no 32-bit EIP.
#define FAULTY(name) CODE(name), part_##name##_fault
INSTANTIATE_TEST_SUITE_P(
    Table, HostilePart,
    ::testing::Values(
        Hostile{"null_write", FAULTY(null_write), {"segmentation fault"}},
        Hostile{"guard_write", FAULTY(guard_write), {"segmentation fault"}},
        Hostile{"runner_write", FAULTY(runner_write), {"segmentation fault"}},
        Hostile{"bad_stack", FAULTY(bad_stack), {"segmentation fault"}},
        Hostile{"jump_unmapped", CODE(jump_unmapped), nullptr, {"segmentation fault"}, 0x10000000},
        Hostile{"invalid_opcode", FAULTY(invalid_opcode), {"illegal instruction"}},
        Hostile{"divide_by_zero", FAULTY(divide_by_zero), {"division by zero"}},
        Hostile{"breakpoint", FAULTY(breakpoint), {"breakpoint"}},
        Hostile{"open_int80", FAULTY(open_int80), {"system call"}},
        Hostile{"open_syscall", CODE(open_syscall), nullptr, {"system call", "illegal instruction"}},
        Hostile{"open_sysenter",
                CODE(open_sysenter),
                nullptr,
                {"system call", "illegal instruction", "segmentation fault"}},
        Hostile{"open_64bit", FAULTY(open_64bit), {"system call"}},
        // No EIP is known when the kernel kills the helper for a call from the x32 table.
        Hostile{"open_x32", CODE(open_x32), nullptr, {"system call"}},
        Hostile{"futex_requeue", FAULTY(futex_requeue), {"system call"}},
        Hostile{"bad_gate", CODE(bad_gate), nullptr, {"malformed request"}}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// Only the helper's own report counts as a failed set-up: here a window too small to map,
// in a process of its own, since the window is cut short for it. A forked child would
// share this process's memfd and cut it short for the tests after it: the child starts
// afresh with a window of its own.
TEST_F(Sandbox, ARealSetUpFailureIsToldOnStderr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoadedPart part(CODE(return ));
            if (ftruncate(guest::memfd(), 1 << 20) != 0) std::_Exit(3);
            sandbox::PartResult r = sandbox::runPart(part.entry(), resumeAll());
            std::_Exit(r.end == sandbox::PartEnd::Crashed && r.what == "sandbox unavailable" ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "the part sandbox can't run: korvanel-part failed to set up the guest window: Invalid argument");
}

TEST_F(Sandbox, PartClaimingToHaveReturnedIsEndedAndReaped) {
    LoadedPart part(CODE(fake_return));
    EXPECT_EQ(sandbox::runPart(part.entry(), resumeAll()).end, sandbox::PartEnd::Returned);
    EXPECT_FALSE(hasChildren());
}

}  // namespace
