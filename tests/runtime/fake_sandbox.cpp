/*
 * Records each entry the backend is given and answers with part, or with a plain return when part
 * is empty; started and part keep their contents across install calls.
 */
#include "fake_sandbox.h"

#include "platform/backends/backends.h"

namespace fake_sandbox {

Part part;
std::vector<sandbox::PartEntry> started;

namespace {
sandbox::PartResult runFake(const sandbox::PartEntry& entry, const sandbox::Callbacks& callbacks) {
    started.push_back(entry);
    if (part) return part(entry, callbacks);
    return sandbox::PartResult{sandbox::PartEnd::Returned, "", 0};
}
}  // namespace

void install() {
    backends::Backend backend = backends::headlessBackend;
    backend.runPart = runFake;
    backends::installBackend(backend);
}

}  // namespace fake_sandbox
