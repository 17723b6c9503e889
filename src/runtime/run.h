#pragma once
// One run: open the archive, set up memory, display and sound, interpret the Script.
#include <cstdint>

namespace runtime {

enum class RunOutcome {
    Ended,          // the script ran out, or the user quit
    PartFailed,     // ended as well, but a part crashed or was ended as hung
    ArchiveFailed,  // the archive could not be opened
    StartFailed,    // the arena or the sound kit could not be had
    StartMissed,    // the music never reached the --start-at position
};

extern int32_t scriptPos;
extern bool aborted;

RunOutcome runDemo();  // the dialog loop ignores the outcome; --run maps it to an exit code

// The three start probes, 800 x 600, 640 x 480 and 320 x 200; sets clockState.rate to 70 and
// pictureFormat.
void probeStartModes();

// The interpreter loop over archive::script, from scriptPos until its end or an abort.
void runScript();

}  // namespace runtime
