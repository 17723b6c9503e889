#pragma once
// The figures of the overlay (platform/overlay.h), taken at every frame shown: the part and
// the script position, frames a second and the frame interval, the part's processor time
// for a frame, the music's order, row and tick, and the tick counter.
#include <cstdint>

namespace runtime {

void notePartStarted(uint32_t entry);  // and ended: none runs
void notePartEnded();
void noteFrameShown();  // before every present, so the overlay shown with it is its own

}  // namespace runtime
