#include "runtime/part_report.h"

#include <cstdio>

#include "base/debug_log.h"
#include "platform/guest/guest_memory.h"
#include "platform/symbols/debug_files.h"

namespace runtime {

namespace {
std::string hex(uint32_t value, const char* format = "%08x") {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool inImage(const RunningPart& part, uint32_t address) {
    return address >= part.loadAddress && address - part.loadAddress < part.image.programSize;
}

const symbols::Symbols* symbolsOf(const RunningPart& part, std::string* why) {
    if (!part.image.hashed) return nullptr;
    return symbols::symbolsFor(part.image.imageHash, why);
}

// "image offset 0x261: draw_frame (effect.c:42)", or the address outside the image. A return
// address is named by the line of its call, the instruction before it.
std::string place(const RunningPart& part, const symbols::Symbols* debugFile, uint32_t address,
                  bool returnAddress = false) {
    const uint32_t call = address - (returnAddress ? 1 : 0);
    if (!inImage(part, call)) return "EIP " + hex(address) + ", outside the part's image";
    std::string text = "image offset " + hex(address - part.loadAddress, "0x%x");
    symbols::SourceLine where;
    if (debugFile && symbols::lookup(*debugFile, call - part.loadAddress, where))
        text += ": " + symbols::describe(where);
    return text;
}

void say(const std::string& line) {
    base::debugLogText("  " + line + "\n");
    std::fprintf(stderr, "korvanel:   %s\n", line.c_str());
}

std::string faultLine(const sandbox::FaultReport& f) {
    std::string text = f.kind;
    if (f.kind == "forbidden system call") text += " " + std::to_string(f.systemCall);
    if (f.hasAddress)
        text += (f.kind == "write"  ? " to address "
                 : f.kind == "read" ? " from address "
                                    : " at address ") +
                hex(f.address);
    return text;
}
}  // namespace

std::string partName(const RunningPart& part) {
    return "entry " + std::to_string(part.image.archiveEntry) + " (popped at script byte " +
           std::to_string(part.scriptPos) + ")";
}

void reportCrash(const RunningPart& part, const sandbox::PartResult& result) {
    if (!result.fault.seen) {
        if (result.what == "forged crash report")
            say(partName(part) + " wrote a crash report of its own into the control block; it did not fault");
        else
            say("the part: " + partName(part));
        base::debugLogFlush();
        return;
    }
    const sandbox::FaultReport& f = result.fault;
    say("the part: " + partName(part) + "; the fault: " + faultLine(f));
    std::string why;
    const symbols::Symbols* debugFile = symbolsOf(part, &why);
    sandbox::PartRegisters registers = f.registers;
    // A trap is taken after its instruction (int3, int $0x80, sysenter: 1 or 2 bytes): name
    // the instruction itself.
    if (f.kind == "breakpoint") registers.eip -= 1;
    if (f.kind == "forbidden system call") registers.eip -= 2;
    say("at " + place(part, debugFile, registers.eip));
    // A jump or call to where no code is: the call's return address is at the top of the
    // stack, above any frame the callee could have made.
    uint32_t returnAddress = 0;
    if (f.kind == "execute" && !inImage(part, registers.eip) && guest::load(registers.esp, returnAddress) &&
        inImage(part, returnAddress - 1)) {
        say("called from " + place(part, debugFile, returnAddress, true));
        registers.eip = returnAddress - 1;
        registers.esp += 4;
    }
    const std::vector<uint32_t> frames = symbols::backtrace(debugFile, part.loadAddress, registers);
    // The part's first frame was called by the sandbox's runner, which is none of the part's.
    for (size_t i = 1; i < frames.size() && inImage(part, frames[i] - 1); ++i)
        say("called from " + place(part, debugFile, frames[i], true));
    if (!debugFile)
        say(why.empty()
                ? "no debug information: build the part with krvtool part, or name its ELF with --symbols"
                : "debug file not used: " + why);
    base::debugLogFlush();
}

std::string whereItRuns(const RunningPart& part, const sandbox::PartRegisters& registers) {
    if (!inImage(part, registers.eip)) return "outside its image (EIP " + hex(registers.eip) + ")";
    const symbols::Symbols* debugFile = symbolsOf(part, nullptr);
    const uint32_t offset = registers.eip - part.loadAddress;
    symbols::SourceLine where;
    if (debugFile && symbols::lookup(*debugFile, offset, where))
        return "in " + symbols::describe(where) + " at image offset " + hex(offset, "0x%x");
    return "at image offset " + hex(offset, "0x%x");
}

}  // namespace runtime
