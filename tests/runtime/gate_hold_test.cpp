// A part that spins on a gate, waiting for the clock or the music, is held between its
// calls; what it sees must still change as soon as the tick or the row heard changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/settings.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "platform/sandbox/sandbox.h"
#include "runtime/clock.h"
#include "runtime/gate_hold.h"
#include "runtime/gates.h"
#include "sound/music.h"
#include "sound_fixture.h"
#include "support/part_delays.h"

extern "C" const uint8_t spin_on_idle_gate[], spin_on_idle_gate_end[];
extern "C" const uint8_t spin_on_music_query[], spin_on_music_query_end[];
extern "C" const uint8_t work_in_register[], work_in_register_end[];
extern "C" const uint8_t work_before_music_query[], work_before_music_query_end[];
extern "C" const uint8_t work_on_stack[], work_on_stack_end[];
extern "C" const uint8_t work_deep_in_stack[], work_deep_in_stack_end[];

namespace {

struct SpinningPart {
    const char* name;
    const uint8_t* begin;
    const uint8_t* end;
};

const SpinningPart kParts[] = {
    {"IdleGate", spin_on_idle_gate, spin_on_idle_gate_end},
    {"MusicQuery", spin_on_music_query, spin_on_music_query_end},
};

using testing_support::Delays;
using testing_support::percentile;

// Held and unheld in turns of half a second, 1.5 s each in all, so that both see the
// machine's load alike.
void spin(const SpinningPart& part, Delays& held, Delays& unheld) {
    for (int turn = 0; turn < 6; ++turn) {
        runtime::holdSpinningParts = turn % 2 == 0;
        Delays d = testing_support::spinningPartDelays(part.begin, part.end, 500);
        EXPECT_TRUE(d.ended);
        Delays& into = runtime::holdSpinningParts ? held : unheld;
        into.ticks.insert(into.ticks.end(), d.ticks.begin(), d.ticks.end());
        into.rows.insert(into.rows.end(), d.rows.begin(), d.rows.end());
    }
    runtime::holdSpinningParts = true;
}

class GateHold : public sound_test::KitFixture, public testing::WithParamInterface<SpinningPart> {};

// Measured against the same part answered at once, on the same machine at the same time, so
// that a loaded machine's lateness counts on both sides.
TEST_P(GateHold, TicksAndRowsReachASpinningPartWithinAMillisecondOfAnUnheldOne) {
    initKit();
    base::appActive = true;  // else the pump waits for the program to become active
    std::vector<uint8_t> module = sound_test::moduleBytes("high-score.mod");
    ASSERT_FALSE(module.empty());
    uint32_t bytes = guest::allocPages(uint32_t(module.size()));
    std::memcpy(guest::ptr(bytes, uint32_t(module.size())), module.data(), module.size());
    sound::playModuleBytes(bytes, uint32_t(module.size()));
    ASSERT_TRUE(sound::musicPlaying);

    Delays held, unheld;
    spin(GetParam(), held, unheld);
    guest::freePages(bytes);

    for (const Delays* d : {&held, &unheld}) {
        ASSERT_GE(d->ticks.size(), 50u);  // of 105 at 70 ticks a second, some missed on a busy machine
        ASSERT_GE(d->rows.size(), 5u);
    }
    // A held call ends on the change itself, not at the next millisecond after it: typically
    // within 0.4 ms of the unheld part. The tail is left out: on two cores shared with other
    // tests the tails measure the scheduler (hold_bench gives them, beside an idle machine's).
    EXPECT_LT(percentile(held.ticks, 0.5), percentile(unheld.ticks, 0.5) + 400000)
        << "ns after the tick began";
    EXPECT_LT(percentile(held.rows, 0.5), percentile(unheld.rows, 0.5) + 400000)
        << "ns after the row was heard";
}

INSTANTIATE_TEST_SUITE_P(Parts, GateHold, testing::ValuesIn(kParts),
                         [](const testing::TestParamInfo<SpinningPart>& info) { return info.param.name; });

// Which parts are held: those that only wait, never those that work, however briefly.
struct Judged {
    SpinningPart part;
    bool waits;
};

const Judged kJudged[] = {
    {kParts[0], true},
    {kParts[1], true},
    {{"WorkInRegister", work_in_register, work_in_register_end}, false},
    {{"WorkBeforeMusicQuery", work_before_music_query, work_before_music_query_end}, false},
    {{"WorkOnStack", work_on_stack, work_on_stack_end}, false},
    {{"WorkDeepInStack", work_deep_in_stack, work_deep_in_stack_end}, false},
};

// Gate calls a second that the part makes against the real gates, over the time given.
double callsPerSecond(const SpinningPart& part, int64_t ms) {
    uint32_t block = guest::allocPages(guest::kPageSize);
    uint32_t stack = guest::allocPages(64000);
    std::memcpy(guest::ptr(block, uint32_t(part.end - part.begin)), part.begin,
                size_t(part.end - part.begin));
    double calls = 0;
    const int64_t beginNs = platform::monotonicNs(), endNs = beginNs + ms * 1000000;
    sandbox::Callbacks callbacks{[&](const sandbox::GateCall& call, sandbox::GateReply& reply) {
                                     sandbox::GateAction action = runtime::gateWork(call, reply);
                                     ++calls;
                                     return platform::monotonicNs() < endNs ? action
                                                                            : sandbox::GateAction::Abort;
                                 },
                                 [] { return false; }};
    sandbox::PartResult result = sandbox::runPart({block, stack + 63900}, callbacks);
    EXPECT_EQ(result.end, sandbox::PartEnd::Aborted) << result.what;
    guest::freePages(block);
    guest::freePages(stack);
    return calls * 1e9 / double(platform::monotonicNs() - beginNs);
}

class HoldJudgement : public sound_test::KitFixture, public testing::WithParamInterface<Judged> {};

// Against the same part answered at once, in the same run: a part that waits is answered about
// once a millisecond instead of hundreds of thousands of times; a part that works goes on at
// the speed of its work, whether its progress is in a register or on its stack. The margins
// leave room for a loaded machine: a held working part is slowed several hundred times.
TEST_P(HoldJudgement, OnlyAPartThatWaitsIsHeld) {
    initKit();
    base::appActive = true;
    std::vector<uint8_t> module = sound_test::moduleBytes("high-score.mod");
    ASSERT_FALSE(module.empty());
    uint32_t bytes = guest::allocPages(uint32_t(module.size()));
    std::memcpy(guest::ptr(bytes, uint32_t(module.size())), module.data(), module.size());
    sound::playModuleBytes(bytes, uint32_t(module.size()));
    ASSERT_TRUE(sound::musicPlaying);

    // Interleaved, so that both see the machine's load alike; for a working part the best
    // of the rounds, since a loaded machine only ever slows one side of a round.
    constexpr int kRounds = 4;
    double held = 0, unheld = 0, bestRatio = 0;
    for (int round = 0; round < kRounds; ++round) {
        runtime::holdSpinningParts = true;
        double h = callsPerSecond(GetParam().part, 50);
        runtime::holdSpinningParts = false;
        double u = callsPerSecond(GetParam().part, 50);
        held += h / kRounds;
        unheld += u / kRounds;
        bestRatio = std::max(bestRatio, h / u);
    }
    runtime::holdSpinningParts = true;
    guest::freePages(bytes);

    // A held part gets about one answer a millisecond, a few more when rows change or sound
    // is rendered; a loaded machine gives it fewer, never more.
    if (GetParam().waits) {
        EXPECT_LT(held, 5000.0) << held << " calls a second held, " << unheld << " unheld";
        EXPECT_LT(held, unheld / 2) << held << " calls a second held, " << unheld << " unheld";
        return;
    }
    if (unheld < 10000.0)
        GTEST_SKIP() << "the machine is too busy to tell: " << unheld << " calls a second unheld";
    EXPECT_GT(bestRatio, 0.3) << held << " calls a second held, " << unheld << " unheld";
}

INSTANTIATE_TEST_SUITE_P(Parts, HoldJudgement, testing::ValuesIn(kJudged),
                         [](const testing::TestParamInfo<Judged>& info) { return info.param.part.name; });

}  // namespace
