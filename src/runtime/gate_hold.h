#pragma once
// A part that calls an idle gate again almost at once, with nothing changed since the reply
// before, is waiting for the clock or the music. Its call is held until one of them can
// change: the next millisecond of the clock, the next row heard, new sound rendered.
#include "platform/sandbox/sandbox.h"

namespace runtime {

// A part that ran less than this since the last gate returned is taken to be only calling
// again; a part that does real work between calls is never held.
constexpr uint32_t kCallingAgainNs = 2000;

// Cleared, no call is held: for measuring against the parts' view without it.
extern bool holdSpinningParts;

// Before the gate's work: waits while the call is such a call and nothing has changed.
void holdWhileUnchanged(const sandbox::GateCall& call);

// After the gate's work: remembers what the part has been shown.
void noteGateReply();

}  // namespace runtime
