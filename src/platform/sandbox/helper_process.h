#pragma once
// The korvanel-part process: found next to the program, started for one part with only
// the guest window (reaped through helper_trace.h).
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace sandbox {

// The helper's path: next to the running program or in ../libexec/korvanel/ from it, found
// from /proc/self/exe alone; empty when neither holds one.
const std::string& helperPath();

// "" when there is a helper, else a message that says it is missing and where it was looked for.
std::string helperMissing();

// Starts a helper with the guest window and the write end of its set-up report pipe on
// their known descriptors, no other descriptors and an empty environment; report gets the
// pipe's read end (non-blocking), for the caller to close. -1 (and why in error) when it
// can't be started.
pid_t spawnHelper(std::string& error, int& report);

// The step and errno a helper reported when its set-up failed; false when it reported none.
bool readSetupReport(int report, uint32_t& step, uint32_t& error);

}  // namespace sandbox
