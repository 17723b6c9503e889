// PLACEHOLDER until the part sandbox lands: no part can run. Weak, so the sandbox's own
// definition wins; delete this file then.
#include "platform/sandbox/sandbox.h"

namespace sandbox {

__attribute__((weak)) PartResult runPart(const PartEntry&, const Callbacks&) {
    return PartResult{PartEnd::Crashed, "no sandbox yet", 0};
}

}  // namespace sandbox
