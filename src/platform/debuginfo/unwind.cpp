/*
 * Walks a stopped part's stack outward from its registers and writes one code address for each
 * frame. A step turns the current register set into the caller's, first by the call-frame rules
 * for the pc and, where these fail, by the EBP chain. The rules are small stack programs, run
 * against the frame's registers and guest memory.
 */
#include "platform/debuginfo/unwind.h"

#include <dwarf.h>
#include <elfutils/libdw.h>

#include <cstdlib>

#include "platform/debuginfo/debug_file.h"

namespace debuginfo {

namespace {
// DWARF's numbers for the i386 registers: eax ecx edx ebx esp ebp esi edi, then eip.
constexpr int kEsp = 4, kEbp = 5, kEip = 8, kRegisterCount = 9;

// Registers indexed by DWARF number; r[i] means something only while known[i] is true.
struct Frame {
    uint32_t r[kRegisterCount];
    bool known[kRegisterCount];
};

// The few operations call-frame information for i386 uses; anything else gives up.
bool evaluate(const Dwarf_Op* ops, size_t count, const Frame& frame, uint32_t cfa, ReadWord read,
              uint32_t& result, bool& isValue) {
    uint32_t stack[8];
    size_t depth = 0;
    isValue = false;
    for (size_t i = 0; i < count; ++i) {
        const Dwarf_Op& op = ops[i];
        auto push = [&](uint32_t v) {
            if (depth == 8) return false;
            stack[depth++] = v;
            return true;
        };
        if (op.atom == DW_OP_call_frame_cfa) {
            if (!push(cfa)) return false;
        } else if (op.atom >= DW_OP_breg0 && op.atom <= DW_OP_breg0 + kEip) {
            // The opcode itself carries the register: DW_OP_breg0 + 4 with number 8 pushes ESP +
            // 8. A negative offset works through unsigned wraparound.
            int reg = op.atom - DW_OP_breg0;
            if (!frame.known[reg] || !push(frame.r[reg] + uint32_t(op.number))) return false;
        } else if (op.atom == DW_OP_bregx) {
            if (op.number >= uint64_t(kRegisterCount) || !frame.known[op.number] ||
                !push(frame.r[op.number] + uint32_t(op.number2)))
                return false;
        } else if (op.atom >= DW_OP_lit0 && op.atom <= DW_OP_lit31) {
            if (!push(uint32_t(op.atom - DW_OP_lit0))) return false;
        } else if (op.atom == DW_OP_consts || op.atom == DW_OP_constu || op.atom == DW_OP_const1s ||
                   op.atom == DW_OP_const1u || op.atom == DW_OP_const2s || op.atom == DW_OP_const2u ||
                   op.atom == DW_OP_const4s || op.atom == DW_OP_const4u) {
            if (!push(uint32_t(op.number))) return false;
        } else if (op.atom == DW_OP_plus_uconst) {
            if (!depth) return false;
            stack[depth - 1] += uint32_t(op.number);
        } else if (op.atom == DW_OP_plus || op.atom == DW_OP_minus) {
            if (depth < 2) return false;
            // The top of the stack is the right operand: with 10 below 4, minus leaves 6.
            uint32_t b = stack[--depth];
            stack[depth - 1] = op.atom == DW_OP_plus ? stack[depth - 1] + b : stack[depth - 1] - b;
        } else if (op.atom == DW_OP_deref) {
            if (!depth || !read(stack[depth - 1], stack[depth - 1])) return false;
        } else if (op.atom == DW_OP_stack_value) {
            // Marks the result as the register's value itself, not the address it was saved at.
            isValue = true;
        } else {
            return false;
        }
    }
    if (!depth) return false;
    result = stack[depth - 1];
    return true;
}

// One step by the call-frame information at pc; false when there is none or it can't be followed.
bool stepByCfi(Dwarf_CFI* cfi, uint32_t offset, Frame& frame, ReadWord read) {
    Dwarf_Frame* rules = nullptr;
    if (!cfi || dwarf_cfi_addrframe(cfi, offset, &rules) != 0) return false;
    bool ok = false;
    Dwarf_Op* ops = nullptr;
    size_t count = 0;
    uint32_t cfa = 0;
    bool isValue = false;
    // The rules refer to the callee's registers, so the caller is built in a copy. frame changes
    // only when the whole step succeeds, which lets the frame-pointer step start from it
    // otherwise.
    Frame caller = frame;
    if (dwarf_frame_cfa(rules, &ops, &count) == 0 && count > 0 &&
        evaluate(ops, count, frame, 0, read, cfa, isValue)) {
        ok = true;
        for (int reg = 0; reg < kRegisterCount && ok; ++reg) {
            Dwarf_Op mem[3];
            // ops may point into mem, so mem has to live until evaluate has run.
            if (dwarf_frame_register(rules, reg, mem, &ops, &count) != 0) {
                caller.known[reg] = false;
                continue;
            }
            if (count == 0) {
                caller.known[reg] = ops == nullptr && frame.known[reg];  // same value, or undefined
                continue;
            }
            uint32_t where = 0;
            if (!evaluate(ops, count, frame, cfa, read, where, isValue)) {
                caller.known[reg] = false;
                continue;
            }
            // Without isValue the result is an address, and the register's value is read from
            // there.
            caller.known[reg] = isValue || read(where, where);
            caller.r[reg] = where;
        }
        // On i386 the CFA is the stack pointer as it was before the call pushed its return
        // address, thus the caller's ESP. Set after the loop, it replaces whatever the loop made
        // of ESP.
        caller.r[kEsp] = cfa;
        caller.known[kEsp] = true;
        ok = caller.known[kEip];
    }
    // libdw leaves the rules for the caller to free, and ops may point into them, so they go only
    // after the last evaluate.
    free(rules);
    if (ok) frame = caller;
    return ok;
}

// One step through the frame pointer: the saved EBP at [EBP], the return address above it.
bool stepByFramePointer(Frame& frame, ReadWord read) {
    if (!frame.known[kEbp]) return false;
    uint32_t ebp = frame.r[kEbp], savedEbp = 0, returnAddress = 0;
    if (ebp & 3 || !read(ebp, savedEbp) || !read(ebp + 4, returnAddress)) return false;
    // Refusing a saved EBP at or below the current one also rules out loops. Zero passes, so that
    // the return address of the outermost frame is still reported.
    if (savedEbp != 0 && savedEbp <= ebp) return false;  // a frame chain only goes up the stack
    // Past the saved EBP and the return address, 4 bytes each: EBP 0x1000 gives the caller ESP
    // 0x1008.
    frame.r[kEsp] = ebp + 8;
    frame.r[kEbp] = savedEbp;
    frame.r[kEip] = returnAddress;
    frame.known[kEsp] = frame.known[kEbp] = frame.known[kEip] = true;
    return true;
}
}  // namespace

size_t backtrace(DebugFile* file, uint32_t loadAddress, const sandbox::PartRegisters& regs, ReadWord read,
                 uint32_t* addresses, size_t max) {
    if (max == 0) return 0;
    Frame frame{{regs.eax, regs.ecx, regs.edx, regs.ebx, regs.esp, regs.ebp, regs.esi, regs.edi, regs.eip},
                {true, true, true, true, true, true, true, true, true}};
    Dwarf_Addr bias = 0;
    Dwarf_CFI* cfi = file && file->module ? dwfl_module_dwarf_cfi(file->module, &bias) : nullptr;
    size_t count = 0;
    addresses[count++] = regs.eip;
    while (count < max) {
        uint32_t pc = frame.r[kEip];
        // A return address is the instruction after the call: look up the call itself.
        uint32_t offset = pc - loadAddress - (count > 1 ? 1 : 0);
        uint32_t stackBefore = frame.r[kEsp];
        // The bias is the distance between the module's addresses and those in its call-frame
        // information, so it comes off before the lookup.
        if (!stepByCfi(cfi, offset - uint32_t(bias), frame, read) && !stepByFramePointer(frame, read)) break;
        // A zero return address ends the chain, and a stack pointer that moved down means the step
        // went wrong; neither address is reported.
        if (frame.r[kEip] == 0 || frame.r[kEsp] < stackBefore) break;
        addresses[count++] = frame.r[kEip];
    }
    return count;
}

}  // namespace debuginfo
