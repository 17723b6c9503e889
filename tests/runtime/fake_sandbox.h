#pragma once
// A stand-in for the part sandbox: each "part" is a function that calls the gate
// callbacks as a part would and gives the part's end.
#include <functional>
#include <vector>

#include "platform/sandbox/sandbox.h"

namespace fake_sandbox {

using Part = std::function<sandbox::PartResult(const sandbox::PartEntry&, const sandbox::Callbacks&)>;

extern Part part;                                // what the next runPart does; default: returns
extern std::vector<sandbox::PartEntry> started;  // every entry runPart was given

// Installs the headless backend with this stand-in as its part runner.
void install();

}  // namespace fake_sandbox
