#pragma once
// One run: open the archive, set up memory, display and sound, interpret the Script.
#include <cstdint>

namespace runtime {

enum class RunOutcome {
    Ended,          // the script ran out, or the user quit
    ArchiveFailed,  // the archive could not be opened
    StartFailed,    // the arena or the sound kit could not be had
};

extern int32_t scriptPos;
extern bool aborted;

RunOutcome runDemo();  // the dialog loop ignores the outcome; --run maps it to an exit code

}  // namespace runtime
