#pragma once
// Part start, return and abort: a popped code part runs in the sandbox until it returns,
// crashes or is aborted; then its image and stack are released and the arena emptied.
#include "runtime/item_stack.h"

namespace runtime {

extern bool partRunning;
// Set when a part of the run crashed, or hung and was ended; runDemo clears it.
extern bool partFailed;

void runPart(const ItemRecord& record);

// Sets aborted and logs "Part aborted.\n". While a part runs it also asks the part to be
// left: the pump and the gate then return at once without doing their work, and runPart
// ends the part at its return point. Callers check abortPending() after the pump.
void abortRun();
bool abortPending();

// A quit request (Esc, the close box, the quit message, or a quit limit reached) waits in
// the queue; nothing is taken or dispatched. For work too long to wait on inside a gate.
bool quitWaiting();

}  // namespace runtime
