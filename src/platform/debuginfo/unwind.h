#pragma once
// The callers of a stopped part, from its registers and its stack in guest memory.
#include "platform/debuginfo/driver.h"

namespace debuginfo {

size_t backtrace(DebugFile* file, uint32_t loadAddress, const sandbox::PartRegisters& regs, ReadWord read,
                 uint32_t* addresses, size_t max);

}  // namespace debuginfo
