#include "runtime/part_start.h"

#include <cstdio>

#include "base/debug_log.h"
#include "base/part_memory.h"
#include "base/quit_limits.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "platform/options.h"
#include "platform/sandbox/sandbox.h"
#include "platform/win/messages.h"
#include "runtime/gates.h"
#include "runtime/hooks.h"
#include "runtime/overlay_figures.h"
#include "runtime/part_debugging.h"
#include "runtime/part_report.h"
#include "runtime/profile.h"
#include "runtime/run.h"

namespace runtime {

bool partRunning = false;
bool partFailed = false;

namespace {
constexpr uint32_t kPartStackSize = 64000;
constexpr uint32_t kPartStackTop = 63900;
constexpr int64_t kHangRepeatNs = 10'000'000'000;

// Set by abortRun while a part runs: the pump and the gate unwind to runPart at once.
bool leavePart = false;

bool isQuitRequest(const win::MSG& m) {
    return m.message == win::WM_QUIT || m.message == win::WM_CLOSE ||
           (m.message == win::WM_KEYDOWN && m.wParam == win::VK_ESCAPE);
}

// A part computing without gate calls: only a quit request is looked for, and taken by
// the pump as a gate would take it.
bool quitRequested() {
    // Looking first keeps the pump from running at each query: while no quit request waits, other
    // messages stay queued.
    if (!quitWaiting()) return false;
    pumpMessages();
    return leavePart;
}

RunningPart current;
int64_t nextHangReportNs = 0;  // how long without a gate call the next hang report waits for
bool hangReported = false;     // since the part's last gate call
bool endedAsHung = false;

void tellHang(const std::string& text) {
    base::debugLogText("Part hangs: " + text + "\n");
    base::debugLogFlush();
    std::fprintf(stderr, "korvanel: part %s\n", text.c_str());
}

// No gate call for 2 s: one line, again every 10 s while it goes on; with a limit on hung
// parts (a recording, which nobody watches), the run ends at it.
sandbox::GateAction partHangs(int64_t sinceGateNs) {
    if (!hangReported) nextHangReportNs = sandbox::kHangNs;
    const int64_t seconds = sinceGateNs / 1'000'000'000;
    if (sinceGateNs >= nextHangReportNs) {
        sandbox::PartRegisters registers{};
        const std::string where = sandbox::sampleRunningPart(registers)
                                      ? "; it runs " + whereItRuns(current, registers)
                                      : "";
        tellHang(partName(current) + " has made no gate call for " + std::to_string(seconds) + " s" + where);
        hangReported = true;
        nextHangReportNs = sinceGateNs + kHangRepeatNs;
    }
    const double limit = platform::options.hungPartSeconds;
    if (limit > 0 && double(sinceGateNs) >= limit * 1e9) {
        tellHang(partName(current) + " has made no gate call for " + std::to_string(seconds) +
                 " s of wall time: the run ends here");
        endedAsHung = true;
        aborted = true;
        return sandbox::GateAction::Abort;
    }
    return sandbox::GateAction::Resume;
}

// A gate call ends a hang: the next one is told afresh after 2 s.
sandbox::GateAction gateAfterHang(const sandbox::GateCall& call, sandbox::GateReply& reply) {
    hangReported = false;
    return gateWork(call, reply);
}

void releasePart(base::Block image, base::Block stack) {
    base::freeBlock(image);
    if (stack) base::freeBlock(stack);
    base::arenaReset();
}
}  // namespace

bool abortPending() { return leavePart; }

bool quitWaiting() {
    base::checkQuitLimits(display::state.mainWindow);
    return win::QueueHolds(display::state.mainWindow, isQuitRequest);
}

void abortRun() {
    aborted = true;
    base::debugLog("Part aborted.\n");
    base::debugLogFlush();
    // Outside a part only aborted is set, and runScript reads it before its next operation.
    if (partRunning) leavePart = true;
}

void runPart(const ItemRecord& record) {
    display::switchFrame(320, 200, "Initialising screen...\n");
    uint32_t entry = record.entry;
    base::Block image = record.block;
    base::Block stack = base::allocBlock(kPartStackSize);
    if (!stack) {
        base::debugLog("No part stack: part not started.\n");
        base::debugLogFlush();
        releasePart(image, 0);
        return;
    }
    base::debugLog("Popexe: %i\n", itemCount);
    base::debugLog("Starting at: %x\n", entry);
    base::debugLogFlush();

    sandbox::Callbacks callbacks;
    callbacks.gate = gateAfterHang;
    callbacks.quitRequested = quitRequested;
    callbacks.hung = partHangs;
    current = RunningPart{record.image, image, scriptPos};
    profilePart(current, callbacks);
    hangReported = endedAsHung = false;
    leavePart = false;
    partRunning = true;
    notePartStarted(entry);
    debugPartStarting(current);
    sandbox::PartResult result = sandbox::runPart({entry, stack + kPartStackTop, stack}, callbacks);
    debugPartEnded();
    notePartEnded();
    partRunning = false;
    leavePart = false;
    if (result.end == sandbox::PartEnd::Crashed) {
        base::debugLog("Part crashed: %s at %x\n", result.what.c_str(), result.eip);
        base::debugLogFlush();
        std::fprintf(stderr, "korvanel: part crashed: %s at %x\n", result.what.c_str(), result.eip);
        reportCrash(current, result);
        partFailed = true;
    }
    // Left with Esc or a limit while it hung, or ended by the limit on hung parts.
    if (endedAsHung || (result.end == sandbox::PartEnd::Aborted && hangReported)) partFailed = true;
    releasePart(image, stack);
}

}  // namespace runtime
