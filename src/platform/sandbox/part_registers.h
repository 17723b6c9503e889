#pragma once
// A part's general registers as the kernel holds them for its helper, read by the player from
// outside (never from memory the part can write).
#include <cstdint>

namespace sandbox {

struct PartRegisters {
    uint32_t eax, ecx, edx, ebx, esp, ebp, esi, edi;  // in the order of their DWARF numbers 0 to 7
    uint32_t eip, eflags;
    uint16_t cs, ss, ds, es, fs, gs;
};

}  // namespace sandbox
