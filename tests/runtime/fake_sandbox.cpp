#include "fake_sandbox.h"

namespace fake_sandbox {
Part part;
std::vector<sandbox::PartEntry> started;
}  // namespace fake_sandbox

namespace sandbox {

PartResult runPart(const PartEntry& entry, const Callbacks& callbacks) {
    fake_sandbox::started.push_back(entry);
    if (fake_sandbox::part) return fake_sandbox::part(entry, callbacks);
    return PartResult{PartEnd::Returned, "", 0};
}

uint32_t gateAddress(Gate gate) { return 0x1000u + 16u * gate; }

void letPartSideSleep() {}

}  // namespace sandbox
