#pragma once
// The korvanel-part process: found next to the program, started for one part with only
// the guest window (reaped through helper_trace.h).
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace sandbox {

// The helper's path: next to the running program, in ../libexec/korvanel/, or in the build
// tree; empty when none exists.
const std::string& helperPath();

// Starts a helper with the guest window and the write end of its set-up report pipe on
// their known descriptors, no other descriptors and an empty environment; report gets the
// pipe's read end (non-blocking), for the caller to close. -1 (and why in error) when it
// can't be started.
pid_t spawnHelper(std::string& error, int& report);

// The step and errno a helper reported when its set-up failed; false when it reported none.
bool readSetupReport(int report, uint32_t& step, uint32_t& error);

}  // namespace sandbox
