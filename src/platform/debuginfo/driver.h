#pragma once
// What the debug-information module (libkorvanel-debuginfo.so, over elfutils) hands the
// program: a part's debug file opened and checked against the image it is for, source lines
// at image offsets, and the callers of a stopped part. Loaded only when a report or a debugger
// needs it, so a run that needs neither never loads libdw. Everything read from a debug file
// is checked: a damaged file gives a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sandbox/part_registers.h"

namespace debuginfo {

struct DebugFile;  // one opened debug file

struct SourceLine {
    std::string function;  // empty when the file names none at that offset
    std::string file;      // empty when there is no line information there
    int line = 0;
};

// Reads a 32-bit word of guest memory; false when the address lies outside what may be read.
using ReadWord = bool (*)(uint32_t address, uint32_t& value);

struct DebugInfoDriver {
    // Opens an ELF a part was linked to. Null, with why, when it can't be read or when the
    // program bytes it describes do not hash to imageHash (a debug file of another build).
    DebugFile* (*open)(const char* path, uint64_t imageHash, std::string& why);
    void (*close)(DebugFile* file);
    // The hash of the program bytes an ELF describes, as platform::imageHash gives it for
    // the image made from it; false, with why, when the file is no part's ELF.
    bool (*programHash)(const char* path, uint64_t& hash, std::string& why);
    // The function, file and line at an offset in the image; false when the file knows
    // nothing of that offset.
    bool (*lookup)(DebugFile* file, uint32_t offset, SourceLine& where);
    // The addresses of the stopped part's frames, innermost first (regs.eip itself first),
    // through the file's call-frame information and else the frame pointers; at most max.
    size_t (*backtrace)(DebugFile* file, uint32_t loadAddress, const sandbox::PartRegisters& regs,
                        ReadWord read, uint32_t* addresses, size_t max);
};

}  // namespace debuginfo

// The module's one entry point.
extern "C" [[gnu::visibility("default")]] const debuginfo::DebugInfoDriver* korvanel_debuginfo_driver();
