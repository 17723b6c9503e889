#pragma once
// The korvanel-part process: found next to the program, started for one part with only
// the guest window, and always reaped.
#include <sys/types.h>

#include <string>

namespace sandbox {

// The helper's path: next to the running program, in ../libexec/korvanel/, or in the build
// tree; empty when none exists.
const std::string& helperPath();

// Starts a helper with the guest window on its known descriptor, no other descriptors and
// an empty environment. -1 (and why in error) when it can't be started.
pid_t spawnHelper(std::string& error);

// True (with its wait status) once the helper has ended and been reaped.
bool helperEnded(pid_t pid, int& status);

// Kills the helper if it still runs and reaps it; returns its wait status.
int endHelper(pid_t pid);

}  // namespace sandbox
