#pragma once
// The debug files of an archive's parts, found and read in the player (never in the sandbox):
// the index krvtool pack writes beside the archive (ARCHIVE.symbols), and what --symbols names.
// A debug file is used only for the image it was made with: both are matched by
// platform::imageHash of the program bytes, so a file of a later or earlier build never names
// a wrong line. The reading itself is done by the debug-information module, loaded on first use.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/debuginfo/driver.h"
#include "platform/sandbox/part_registers.h"

namespace symbols {

using debuginfo::SourceLine;

struct Symbols;  // one part's debug file, open

// The archive a run plays, whose index is looked for beside it, after what --symbols names
// (platform::options.symbolPaths: a part's ELF or an index, or directories of their *.elf and
// *.symbols files); forgets the files opened so far.
void setArchive(const std::string& archivePath);
// At a run's end: every debug file opened is closed (and the module's memory with it), so
// that none is left open for the rest of the process.
void closeDebugFiles();

// Whether this archive's parts can have debug files at all: only then does an image's load
// take its hash (imageHash), so playing costs nothing more without them.
bool anyDebugFiles();

// The debug file for the image whose program bytes hash to imageHash, opened on first use
// and kept until the next setArchive; null when there is none. Why a file that was found
// was refused (another build's, damaged) goes to why, for the report to say.
const Symbols* symbolsFor(uint64_t imageHash, std::string* why = nullptr);

const std::string& pathOf(const Symbols& symbols);

// Function, file and line at an offset in the image.
bool lookup(const Symbols& symbols, uint32_t offset, SourceLine& where);

// The guest addresses of a stopped part's frames, innermost (regs.eip) first, through the
// call-frame information and else the frame pointers, reading its stack in guest memory.
std::vector<uint32_t> backtrace(const Symbols* symbols, uint32_t loadAddress,
                                const sandbox::PartRegisters& regs, size_t max = 32);
// The same for a part sampled earlier: stack holds its memory from regs.esp on as it was
// then; what lies beyond is read from guest memory as it is now.
std::vector<uint32_t> backtrace(const Symbols* symbols, uint32_t loadAddress,
                                const sandbox::PartRegisters& regs, const std::vector<uint8_t>& stack,
                                size_t max = 32);

// "draw_frame (effect.c:42)", "draw_frame", or "" when nothing is known; a file is named by
// its last component.
std::string describe(const SourceLine& where);

}  // namespace symbols
