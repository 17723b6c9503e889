// The synthesised instruments the two songs are played with.
#pragma once

#include "xm.h"

namespace instruments {

xm::Instrument kick();
xm::Instrument snare();
xm::Instrument hat();
xm::Instrument crash();
xm::Instrument bass();   // dark saw, tuned to C-2
xm::Instrument lead();   // pulse with vibrato, tuned to C-4
xm::Instrument pad();    // two detuned saws, slow attack, tuned to C-4
xm::Instrument pluck();  // bright square with a short decay, tuned to C-4
xm::Instrument bell();   // inharmonic one-shot, tuned to C-5

}  // namespace instruments
