#pragma once
// A part that calls an idle gate again with nothing changed, neither in what it holds nor in
// what it asks about, is waiting for the clock or the music: its state repeats from call to
// call. Such a call is held until what it asks about can change: the next millisecond of the
// clock, the next row heard, new sound rendered. A part that works between its calls, however
// briefly, changes its state and is answered at once.
#include "platform/sandbox/sandbox.h"

namespace runtime {

// Cleared, no call is held: for measuring against the parts' view without it.
extern bool holdSpinningParts;

// Before the gate's work: waits while the call is such a call and nothing has changed.
void holdWhileUnchanged(const sandbox::GateCall& call);

// After the gate's work: remembers what the part has been shown.
void noteGateReply();

}  // namespace runtime
