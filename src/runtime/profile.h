#pragma once
// --profile FILE: about a thousand times a second of a part's own running time, the player
// notes from outside the sandbox where the part runs and the calls that led there: the
// kernel samples it where it may, else the player stops the helper for a moment each time.
// At the end of the run FILE gets the report by function and line (by image offset without
// debug information), sorted by share, and FILE.folded the same samples as folded stacks
// for flame-graph tools.
#include <cstdint>
#include <string>

#include "platform/sandbox/sandbox.h"
#include "runtime/part_report.h"

namespace runtime {

extern std::string profilePath;  // empty: no profile

constexpr int kProfileSamplesPerSecond = 1000;

// Before a part runs: the callbacks sample it while it runs.
void profilePart(const RunningPart& part, sandbox::Callbacks& callbacks);
// At the end of the run: both files written, the samples forgotten; a file that can't be
// written is said on stderr.
void writeProfile(const std::string& archive);
void forgetProfile();       // the samples so far let go, nothing written
uint64_t profileSamples();  // taken so far

}  // namespace runtime
