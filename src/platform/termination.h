#pragma once
// SIGTERM, SIGHUP and SIGINT during a run end the run as Esc does, so that everything it
// made is cleaned up as after Esc; then the program ends by the same signal, as its parent
// expects. A second one ends it at once.
namespace platform {

void catchTermination();  // at the start of a run
int terminationSignal();  // the signal that came during this run, or 0
void endIfTerminated();   // after a run: the usual handling back, and the signal that came raised again

}  // namespace platform
