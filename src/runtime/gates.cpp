/*
 * Answers the gate calls of a running part. gateWork may first hold a repeated call, then pumps
 * messages, and only then does the selected gate's work and fills the reply registers. A quit
 * request taken by the pump ends the call before that work.
 */
#include "runtime/gates.h"

#include "base/part_memory.h"
#include "display/present.h"
#include "runtime/clock.h"
#include "runtime/gate_hold.h"
#include "runtime/hooks.h"
#include "runtime/overlay_figures.h"
#include "runtime/part_start.h"
#include "sound/music.h"

namespace runtime {

uint32_t lastAllocation = 0;

namespace {
uint32_t musicRequest(const sandbox::GateCall& call) {
    if (call.eax == kMusicPlayRequest) {
        clockState.rate = 140;  // until the next run sets 70 again
        sound::playModuleBytes(call.esi, call.ecx, quitWaiting);
        return call.eax;
    }
    if (call.eax == kMusicPositionRequest) {
        if (!sound::musicPlaying) return 0;
        // Order 2, row 5 gives 2 * 256 + 5 + 1 = 518; the added 1 keeps order 0, row 0 apart from
        // the 0 for no music.
        return uint32_t(musicOrder()) * 256 + musicRow() + 1;
    }
    return call.eax;
}
}  // namespace

sandbox::GateAction gateWork(const sandbox::GateCall& call, sandbox::GateReply& reply) {
    holdWhileUnchanged(call);
    pumpMessages();
    if (abortPending()) return sandbox::GateAction::Abort;
    reply.eax = call.eax;
    reply.edx = call.edx;
    switch (call.gate) {
        case sandbox::kMemoryGate:
            updateClock();
            // A size of 0 allocates nothing and is answered with the previous result.
            if (call.edx != 0) lastAllocation = base::arenaAlloc(call.edx);
            reply.eax = 0;
            reply.edx = lastAllocation;
            break;
        case sandbox::kMusicGate:
            updateClock();
            reply.eax = musicRequest(call);
            break;
        case sandbox::kPresentGate:
            noteFrameShown();
            display::presentFrame();
            updateClock();
            reply.eax = 0;
            reply.edx = lastAllocation;
            break;
        default: updateClock(); break;
    }
    // Comes after the clock update, so the next call is compared with the values this reply left
    // behind.
    noteGateReply();
    return sandbox::GateAction::Resume;
}

}  // namespace runtime
