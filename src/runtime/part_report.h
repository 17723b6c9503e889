#pragma once
// What the player tells of a part that went wrong, on stderr and in the debug log: which part
// (archive entry, script position), what it did (the fault as the kernel reported it, or where
// it spins), at which offset of its image, and with a debug file the function, file and line
// and the calls that led there.
#include <cstdint>
#include <string>

#include "platform/sandbox/sandbox.h"
#include "runtime/item_stack.h"

namespace runtime {

// The part as the report names it: "entry 3 (popped at script byte 5)".
struct RunningPart {
    ImageIdentity image;
    uint32_t loadAddress = 0;
    int32_t scriptPos = 0;
};

// After "Part crashed: ..." is logged: the rest of the report, in the log and on stderr.
void reportCrash(const RunningPart& part, const sandbox::PartResult& result);

// "in spin_wait (spin.c:12)" or "at image offset 0x1c4" or "outside its image (EIP 3fff0100)":
// where a part runs, for the hang report.
std::string whereItRuns(const RunningPart& part, const sandbox::PartRegisters& registers);

// "entry 3 (popped at script byte 5)"
std::string partName(const RunningPart& part);

}  // namespace runtime
