#pragma once
// --gdb: the parts of a run under the gdb server. While gdb holds a part the demo stands
// still as it does for Pause: its clock and its music stop, so that the part, when it goes
// on, finds its tick counter and the music where it left them and stays in sync, however long
// the author looked around. The window keeps being pumped, and Esc ends the part and the run.
#include "runtime/part_report.h"

namespace runtime {

// Before each part: gdb is told the part's debug file and load address.
void debugPartStarting(const RunningPart& part);
void debugPartEnded();
// At the end of a run: a waiting gdb hears that the program exited.
void debugRunEnded();

}  // namespace runtime
