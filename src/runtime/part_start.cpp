#include "runtime/part_start.h"

#include <cstdio>

#include "base/debug_log.h"
#include "base/part_memory.h"
#include "base/quit_limits.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "platform/sandbox/sandbox.h"
#include "platform/win/messages.h"
#include "runtime/gates.h"
#include "runtime/hooks.h"
#include "runtime/overlay_figures.h"
#include "runtime/run.h"

namespace runtime {

bool partRunning = false;

namespace {
constexpr uint32_t kPartStackSize = 64000;
constexpr uint32_t kPartStackTop = 63900;

// Set by abortRun while a part runs: the pump and the gate unwind to runPart at once.
bool leavePart = false;

bool isQuitRequest(const win::MSG& m) {
    return m.message == win::WM_QUIT || m.message == win::WM_CLOSE ||
           (m.message == win::WM_KEYDOWN && m.wParam == win::VK_ESCAPE);
}

// A part computing without gate calls: only a quit request is looked for, and taken by
// the pump as a gate would take it.
bool quitRequested() {
    if (!quitWaiting()) return false;
    pumpMessages();
    return leavePart;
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
    callbacks.gate = gateWork;
    callbacks.quitRequested = quitRequested;
    leavePart = false;
    partRunning = true;
    notePartStarted(entry);
    sandbox::PartResult result = sandbox::runPart({entry, stack + kPartStackTop}, callbacks);
    notePartEnded();
    partRunning = false;
    leavePart = false;
    if (result.end == sandbox::PartEnd::Crashed) {
        base::debugLog("Part crashed: %s at %x\n", result.what.c_str(), result.eip);
        base::debugLogFlush();
        std::fprintf(stderr, "korvanel: part crashed: %s at %x\n", result.what.c_str(), result.eip);
    }
    releasePart(image, stack);
}

}  // namespace runtime
