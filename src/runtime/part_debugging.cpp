#include "runtime/part_debugging.h"

#include "base/quit_limits.h"
#include "display/display.h"
#include "platform/gdb/gdb_server.h"
#include "platform/symbols/debug_files.h"
#include "platform/win/messages.h"
#include "runtime/clock.h"
#include "runtime/part_start.h"
#include "runtime/run.h"
#include "sound/music.h"

namespace runtime {

namespace {
bool standingStill = false;

void standStill() {
    if (clockState.paused) return;  // paused by the user already, or inactive
    updateClock();
    sound::suspendMusic();
    pauseClock();
    standingStill = true;
}

void goOn() {
    if (!standingStill) return;
    resumeClock();
    sound::resumeMusic();
    updateClock();
    standingStill = false;
}

// The window's messages, dispatched without waiting for any (gdb's packets are waited on).
bool keepAlive() {
    base::checkQuitLimits(display::state.mainWindow);  // --max-seconds posts Esc here too
    win::MSG m{};
    while (!abortPending() && win::PeekMessageA(&m, display::state.mainWindow, 0, 0, win::PM_REMOVE)) {
        if (m.message == win::WM_QUIT) {
            abortRun();
            break;
        }
        win::TranslateMessage(&m);
        win::DispatchMessageA(&m);
    }
    return !abortPending();
}

sandbox::Resume partStopped(const sandbox::Stop& stop) {
    standStill();
    const sandbox::Resume resume = gdb::holdPart(stop, keepAlive);
    goOn();
    // gdb's kill, or Esc while it held the part: the run ends as after Esc.
    if (resume.kind == sandbox::ResumeKind::Kill && !abortPending()) abortRun();
    return resume;
}

const sandbox::Debugger kDebugger = {partStopped, gdb::interruptWanted, gdb::ownsBreakpoint};
}  // namespace

void debugPartStarting(const RunningPart& part) {
    if (!gdb::active()) return;
    const symbols::Symbols* debugFile = part.image.hashed ? symbols::symbolsFor(part.image.imageHash)
                                                          : nullptr;
    gdb::setPart(debugFile ? symbols::pathOf(*debugFile) : std::string(), part.loadAddress);
    sandbox::setDebugger(&kDebugger);
}

void debugPartEnded() {
    if (!gdb::active()) return;
    sandbox::setDebugger(nullptr);
    gdb::partEnded();
}

void debugRunEnded() {
    if (gdb::active()) gdb::runEnded();
}

}  // namespace runtime
