// The script loop, the item stack, part start and the gates, over a stand-in sandbox.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "base/part_memory.h"
#include "display/host_info_block.h"
#include "fake_sandbox.h"
#include "platform/guest/guest_memory.h"
#include "runtime/clock.h"
#include "runtime/gates.h"
#include "runtime/item_stack.h"
#include "runtime/part_start.h"
#include "runtime/run.h"
#include "sound/music.h"
#include "support/debug_log_capture.h"
#include "support/test_window.h"

namespace {

using sandbox::GateAction;
using sandbox::GateCall;
using sandbox::GateReply;
using testing_support::TestWindow;

// The runtime, arena, archive and display keep their state in globals, so each test starts by
// putting back what an earlier one may have left. The guest memory must be up before the arena
// Block can be allocated from it, and TearDown gives that Block back.
struct RunTest : ::testing::Test {
    testing_support::DebugLogCapture log;
    TestWindow window;
    void SetUp() override {
        ASSERT_TRUE(guest::init());
        runtime::aborted = false;
        runtime::scriptPos = 0;
        runtime::itemCount = 0;
        base::arenaLimit = base::kArenaLimitSmall;
        base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
        base::arenaReset();
        // Script operands are checked against this count: entries 0 to 9 exist, 10 is the first
        // that does not.
        archive::entryCount = 10;
        fake_sandbox::install();
        fake_sandbox::part = nullptr;
        fake_sandbox::started.clear();
    }
    void TearDown() override {
        base::freeBlock(base::arenaBase);
        base::arenaBase = 0;
    }
    void script(const std::vector<uint8_t>& bytes) {
        // An empty vector may have a null data pointer, which memcpy must not be given; the length
        // is still set, so the script really becomes empty.
        if (!bytes.empty()) std::memcpy(archive::script, bytes.data(), bytes.size());
        archive::scriptLength = int32_t(bytes.size());
    }
    // Blocks in use, counting a 320 x 200 frame buffer as every part start leaves one.
    static uint64_t blocksInUse() {
        display::setDisplayMode(320, 200, 16);
        display::probePixelFormat();
        return guest::bytesInUse();
    }
    // A loaded part: an image Block with its entry at offset 16.
    runtime::ItemRecord part() {
        base::Block b = base::allocBlock(4096);
        // The item's Block is the whole page, and its last value is the address just past that
        // page.
        return {runtime::kItemExecutable, b, b + 16, b + 4096};
    }
};

TEST_F(RunTest, EmptyScriptEndsAtOnce) {
    script({});
    runtime::runScript();
    EXPECT_EQ(log.text(), "");
}

// Operation 6 is unknown: the script position stays at 0, so the pop behind it never runs, and
// only the abort ends the loop.
TEST_F(RunTest, UnknownOperationHoldsUntilEscape) {
    script({6, 2});
    testing_support::scriptedEvents() = {};
    int presses = 0;
    // The loop pumps once per pass; the Esc arrives on the third pass.
    fake_sandbox::part = nullptr;
    struct Counter {
        static void pump(int timeoutMs) {
            static int passes = 0;
            // Only polls with a zero timeout count as passes; a call that may sleep is left out.
            if (timeoutMs == 0 && ++passes == 3) TestWindow::pressEscape();
        }
    };
    static const win::EventSource source{Counter::pump};
    win::setEventSource(&source);
    (void)presses;
    runtime::runScript();
    EXPECT_TRUE(runtime::aborted);
    EXPECT_EQ(runtime::scriptPos, 0);
    EXPECT_TRUE(fake_sandbox::started.empty());
    EXPECT_EQ(log.text(), "Part aborted.\n");
}

// A wait that only pumps sleeps between its passes, up to kIdleWaitMs, until a message:
// the music wait with no music, and the interpreter parked on an unknown operation.
TEST_F(RunTest, WaitsThatOnlyPumpSleepBetweenPasses) {
    // A local class can't have static data members, so the shared list and counter live as statics
    // inside functions.
    struct Sleeps {
        static std::vector<int>& asked() {
            static std::vector<int> v;
            return v;
        }
        static int& passes() {
            static int n = 0;
            return n;
        }
        // Esc after five sleeps, or after many passes that never slept.
        static void pump(int timeoutMs) {
            if (timeoutMs == 0) {
                // This bound ends the loop if it spins without ever sleeping; the check for five
                // sleeps then fails instead of the test hanging.
                if (++passes() == 1000) TestWindow::pressEscape();
                return;
            }
            asked().push_back(timeoutMs);
            if (asked().size() == 5) TestWindow::pressEscape();
        }
    };
    static const win::EventSource source{Sleeps::pump};
    // The first script waits for order 2, row 16 with no music playing, the second is the unknown
    // operation 6. Both run through the same pump, so its records and the abort flag are cleared
    // for each.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{5, 2, 0x10}, std::vector<uint8_t>{6}}) {
        SCOPED_TRACE(int(bytes[0]));
        runtime::aborted = false;
        runtime::scriptPos = 0;
        Sleeps::asked().clear();
        Sleeps::passes() = 0;
        // Drops what the case before left in the queue, so that an old Esc can't end this one
        // early.
        win::resetQueue();
        win::setEventSource(&source);
        script(bytes);
        runtime::runScript();
        EXPECT_TRUE(runtime::aborted);
        ASSERT_GE(Sleeps::asked().size(), 5u);
        for (int t : Sleeps::asked()) {
            EXPECT_GT(t, 0);
            EXPECT_LE(t, int(runtime::kIdleWaitMs));
        }
    }
}

// Operations 1, 3 and 4 each take one signed byte: 0x85 is 133 - 256 = -123, below the directory,
// while 10 is just past its ten entries and 0x7F is 127. A skipped operation still uses up its
// operand, so the three end at position 3 * 2 = 6.
TEST_F(RunTest, OperandsAreSignedAndCheckedAgainstTheDirectory) {
    script({1, 0x85, 3, 10, 4, 0x7F});
    runtime::runScript();
    EXPECT_EQ(runtime::scriptPos, 6);
    EXPECT_EQ(log.text(),
              "Script: entry -123 does not exist, operation skipped.\n"
              "Script: entry 10 does not exist, operation skipped.\n"
              "Script: entry 127 does not exist, operation skipped.\n");
}

// The pop at 0 finds nothing and moves on to 1. Operation 5 needs two operands but only one byte
// is left, so the loop ends with the position still on the operation.
TEST_F(RunTest, OperationRunningPastTheScriptEndsTheLoop) {
    script({2, 5, 1});
    runtime::runScript();
    EXPECT_EQ(runtime::scriptPos, 1);
    EXPECT_EQ(log.text(),
              "Item stack empty: nothing to pop.\n"
              "Script: operation 5 at 1 runs past the end.\n");
}

TEST_F(RunTest, WaitForMusicEndsOnAbort) {
    script({5, 2, 0x10, 2});
    testing_support::scriptedEvents() = {};
    struct Esc {
        static void pump(int) {
            // One Esc is enough, and more of them would stay queued after the wait has taken the
            // first.
            static bool pressed = false;
            if (!pressed) {
                pressed = true;
                TestWindow::pressEscape();
            }
        }
    };
    static const win::EventSource source{Esc::pump};
    win::setEventSource(&source);
    runtime::runScript();
    EXPECT_EQ(runtime::scriptPos, 3);  // the wait advanced, the pop never ran
    EXPECT_EQ(log.text(), "Waiting for pos 2 and row 16...Part aborted.\n");
}

TEST_F(RunTest, ItemsPopLastInFirstOut) {
    runtime::ItemRecord a = part(), b = part();
    ASSERT_TRUE(runtime::pushItem(a));
    ASSERT_TRUE(runtime::pushItem(b));
    // Measured with both images allocated and a frame buffer counted in, so the only difference
    // after the run should be the two 4096-byte images.
    uint64_t inUse = blocksInUse();
    script({2, 2});
    runtime::runScript();
    ASSERT_EQ(fake_sandbox::started.size(), 2u);
    EXPECT_EQ(fake_sandbox::started[0].entry, b.entry);
    EXPECT_EQ(fake_sandbox::started[1].entry, a.entry);
    EXPECT_EQ(guest::bytesInUse(), inUse - 2 * 4096);  // both images released, stacks too
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "Initialising screen...\nPopexe: 1\nStarting at: %x\n"
                  "Initialising screen...\nPopexe: 0\nStarting at: %x\n",
                  b.entry, a.entry);
    EXPECT_EQ(log.text(), expected);
}

// The records own no Block, so they can stay on the stack without leaking. The push after the last
// free place is refused and leaves the count as it was.
TEST_F(RunTest, StackHoldsTwoHundredFiftySixRecords) {
    runtime::ItemRecord r{runtime::kItemExecutable, 0, 0, 0};
    for (int i = 0; i < runtime::kItemStackSize; ++i) ASSERT_TRUE(runtime::pushItem(r)) << i;
    EXPECT_FALSE(runtime::pushItem(r));
    EXPECT_EQ(runtime::itemCount, runtime::kItemStackSize);
    EXPECT_EQ(log.text(), "Item stack full: item skipped.\n");
}

TEST_F(RunTest, PartStackAndFrameTop) {
    runtime::ItemRecord a = part();
    ASSERT_TRUE(runtime::pushItem(a));
    fake_sandbox::part = [](const sandbox::PartEntry& e, const sandbox::Callbacks&) {
        // The part stack is a Block of 64000 bytes with its top 63900 bytes in. Pages are 4096
        // bytes and 64000 % 4096 is 2560, so the Block takes 64000 + 1536 = 65536 bytes.
        EXPECT_EQ(guest::rangeSize(e.stackTop - 63900), 64000u + 4096u - 64000u % 4096u);
        uint32_t probe = 0;
        // The load reads four bytes, so starting at 96 it reaches exactly the 100th byte above the
        // top, and 63900 + 100 is the end of the 64000 asked for.
        EXPECT_TRUE(guest::load(e.stackTop + 96, probe));  // 100 bytes above T still in the Block
        EXPECT_TRUE(runtime::partRunning);
        return sandbox::PartResult{sandbox::PartEnd::Returned, "", 0};
    };
    runtime::popItem();
    EXPECT_FALSE(runtime::partRunning);
}

// The part start must survive a failed stack allocation: it logs it, doesn't enter the part and
// still releases the image.
TEST_F(RunTest, NoPartStackMeansThePartIsNotEntered) {
    runtime::ItemRecord a = part();
    ASSERT_TRUE(runtime::pushItem(a));
    uint64_t before = blocksInUse();
    // No frame buffer handed out, so the part start's probe frees nothing: any Block frees
    // a whole 64 KiB, room enough for the part stack.
    display::state.frameWidth = display::state.frameHeight = 0;
    display::probePixelFormat();
    std::vector<uint32_t> filler;  // the window holds no 64000 bytes more
    // Takes the largest pieces first and halves the size whenever no more fit, down to single
    // pages, so no free run is left that could hold the part stack.
    for (uint64_t size = guest::kSize; size >= guest::kPageSize; size /= 2)
        while (uint32_t b = guest::allocPages(size)) filler.push_back(b);
    uint64_t filled = guest::bytesInUse();
    runtime::popItem();
    EXPECT_TRUE(fake_sandbox::started.empty());
    EXPECT_EQ(guest::bytesInUse(), filled - 4096);  // the image is released all the same
    for (uint32_t b : filler) guest::freePages(b);
    EXPECT_EQ(blocksInUse(), before - 4096);
    EXPECT_NE(log.text().find("Korvanel memory alloc failed!No part stack: part not started.\n"),
              std::string::npos)
        << log.text();
}

TEST_F(RunTest, CrashIsLoggedAndCleanedUpLikeAReturn) {
    // Taken before the image is allocated, so coming back to this number shows that the image and
    // the part stack are both gone after the crash.
    uint64_t before = blocksInUse();
    runtime::ItemRecord a = part();
    ASSERT_TRUE(runtime::pushItem(a));
    // Leaves the arena in use, so that the zero checked below can only come from a reset.
    base::arenaAlloc(100);
    fake_sandbox::part = [](const sandbox::PartEntry&, const sandbox::Callbacks&) {
        return sandbox::PartResult{sandbox::PartEnd::Crashed, "invalid opcode", 0x10002345u};
    };
    script({2});
    runtime::runScript();
    EXPECT_EQ(guest::bytesInUse(), before);
    EXPECT_EQ(base::arenaUsed, 0);
    EXPECT_NE(log.text().find("Part crashed: invalid opcode at 10002345\n"), std::string::npos) << log.text();
    EXPECT_FALSE(runtime::aborted);
}

// For every gate, an Esc waiting at the call must turn it into an abort before the gate does its
// work. The value in lastAllocation is a marker: had the memory gate run with its request for 100
// bytes, it would have been replaced.
TEST_F(RunTest, QuitInsideAGateLeavesThePartAndSkipsTheWork) {
    runtime::lastAllocation = 0x1234;
    for (uint32_t gate = 0; gate < sandbox::kGateCount; ++gate) {
        SCOPED_TRACE(gate);
        runtime::aborted = false;
        runtime::ItemRecord a = part();
        ASSERT_TRUE(runtime::pushItem(a));
        // Static, so that the lambda can read it without a capture.
        static uint32_t which;
        which = gate;
        fake_sandbox::part = [](const sandbox::PartEntry&, const sandbox::Callbacks& cb) {
            TestWindow::pressEscape();
            GateCall call{which, runtime::kMusicPlayRequest, 10, 100, 0};
            GateReply reply{};
            EXPECT_EQ(cb.gate(call, reply), GateAction::Abort);
            return sandbox::PartResult{sandbox::PartEnd::Aborted, "", 0};
        };
        script({2, 2});
        runtime::scriptPos = 0;
        runtime::runScript();
        // The first pop is done and the second never starts. The quit has been taken by then, so
        // it sets aborted but is no longer pending.
        EXPECT_EQ(runtime::scriptPos, 1);
        EXPECT_TRUE(runtime::aborted);
        EXPECT_FALSE(runtime::abortPending());
        EXPECT_EQ(base::arenaUsed, 0);
        EXPECT_EQ(runtime::lastAllocation, 0x1234u);
    }
}

// The poll handles the waiting messages itself: an ordinary key doesn't count as a quit, Esc does,
// and the request it takes is what sets aborted.
TEST_F(RunTest, QuitPollTakesAQuitRequestWithoutOtherWork) {
    runtime::ItemRecord a = part();
    ASSERT_TRUE(runtime::pushItem(a));
    fake_sandbox::part = [](const sandbox::PartEntry&, const sandbox::Callbacks& cb) {
        win::PostMessageA(display::state.mainWindow, win::WM_KEYDOWN, 'A', 0);
        EXPECT_FALSE(cb.quitRequested());
        TestWindow::pressEscape();
        EXPECT_TRUE(cb.quitRequested());
        return sandbox::PartResult{sandbox::PartEnd::Aborted, "", 0};
    };
    runtime::popItem();
    EXPECT_TRUE(runtime::aborted);
}

// Calls the gate's work directly, without the quit check in front of it. The reply starts with
// marker values, so a register the gate should have set can't pass by being zero already. GateCall
// wants ecx before edx, unlike the parameters here.
GateReply callGate(uint32_t gate, uint32_t eax, uint32_t edx, uint32_t esi = 0, uint32_t ecx = 0) {
    GateReply reply{0xAAAAAAAAu, 0xBBBBBBBBu};
    GateCall call{gate, eax, ecx, edx, esi};
    EXPECT_EQ(runtime::gateWork(call, reply), GateAction::Resume);
    return reply;
}

// Requests use up whole pages: 100 bytes take 4096, so the second starts one page on. A request
// for 0 allocates nothing and repeats the last address, as the present gate does. A request that
// fails makes the last allocation 0, and the present gate then answers 0 too.
TEST_F(RunTest, MemoryAndPresentGatesAnswerWithTheLastAllocation) {
    GateReply r = callGate(sandbox::kMemoryGate, 77, 100);
    EXPECT_EQ(r.eax, 0u);
    EXPECT_EQ(r.edx, base::arenaBase);
    r = callGate(sandbox::kMemoryGate, 77, 100);
    EXPECT_EQ(r.edx, base::arenaBase + 4096);
    r = callGate(sandbox::kMemoryGate, 77, 0);
    EXPECT_EQ(r.edx, base::arenaBase + 4096);
    EXPECT_EQ(base::arenaUsed, 8192);
    r = callGate(sandbox::kPresentGate, 77, 999);
    EXPECT_EQ(r.eax, 0u);
    EXPECT_EQ(r.edx, base::arenaBase + 4096);
    r = callGate(sandbox::kMemoryGate, 77, 7000000);  // more than the arena holds
    EXPECT_EQ(r.edx, 0u);
    r = callGate(sandbox::kMemoryGate, 77, 1);  // exhausted until the reset
    EXPECT_EQ(r.edx, 0u);
    r = callGate(sandbox::kPresentGate, 77, 999);
    EXPECT_EQ(r.edx, 0u);
}

// With no music the position is 0, and a code the gate doesn't know comes back unchanged in eax.
TEST_F(RunTest, MusicGateRequestCodes) {
    EXPECT_EQ(callGate(sandbox::kMusicGate, runtime::kMusicPositionRequest, 0).eax, 0u);
    EXPECT_EQ(callGate(sandbox::kMusicGate, 0, 0).eax, 0u);
    EXPECT_EQ(callGate(sandbox::kMusicGate, 0x12345678u, 0).eax, 0x12345678u);
    // Set to another value first, so that the 140 below must come from the play request.
    runtime::clockState.rate = 70;
    EXPECT_EQ(callGate(sandbox::kMusicGate, runtime::kMusicPlayRequest, 0, 0, 0).eax,
              runtime::kMusicPlayRequest);
    EXPECT_EQ(runtime::clockState.rate, 140);  // even with no sound kit ready
}

// The answer is order * 256 + row + 1, so the very start of the music gives 0 * 256 + 0 + 1 = 1
// and can't be confused with the 0 that means no music.
TEST_F(RunTest, MusicPositionRequestWhilePlayingCountsFromOne) {
    sound::musicPlaying = true;  // the kit then reports order 0, row 0 for no handle
    uint32_t answer = callGate(sandbox::kMusicGate, runtime::kMusicPositionRequest, 0).eax;
    sound::musicPlaying = false;
    EXPECT_EQ(answer, uint32_t(runtime::musicOrder()) * 256 + runtime::musicRow() + 1);
    EXPECT_EQ(answer, 1u);
}

TEST_F(RunTest, IdleGatesUpdateTheClock) {
    runtime::setTickCounter(-7);
    for (uint32_t g : {sandbox::kIdleGate1, sandbox::kIdleGate2, sandbox::kIdleGate3, sandbox::kIdleGate4}) {
        // A negative count can't come from the clock, so a value of 0 or more shows that this gate
        // has refreshed it.
        runtime::setTickCounter(-7);
        callGate(g, 1, 2);
        EXPECT_GE(runtime::tickCounter(), 0) << g;
    }
}

}  // namespace
