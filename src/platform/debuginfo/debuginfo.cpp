/*
 * Opens a part's debug file with elfutils and finds the function, source file and line for an
 * offset in the image. openFile takes a file only when the hash of its program bytes equals the
 * image's, then hands its descriptor to libdwfl; lookup works on the DebugFile it returns, and
 * closeFile ends it. programHash gives the same hash without keeping the file open. Callers reach
 * all this through the table kDriver.
 */
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <gelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/debuginfo/debug_file.h"
#include "platform/debuginfo/driver.h"
#include "platform/debuginfo/elf_program.h"
#include "platform/debuginfo/unwind.h"
#include "platform/image_hash.h"

namespace debuginfo {

namespace {
// Only the file named: no search for other debug files by build id or in system paths.
char* noDebugPath = nullptr;
const Dwfl_Callbacks kOfflineCallbacks = {
    dwfl_build_id_find_elf,
    dwfl_standard_find_debuginfo,
    dwfl_offline_section_address,
    &noDebugPath,
};

// Only a regular file: an index beside a downloaded archive could name a FIFO or a device.
int openReadOnly(const char* path, std::string& why) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, before fstat can tell
    // what was opened.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        why = "not a regular file";
        return -1;
    }
    if (fd < 0) why = "can't be opened";
    return fd;
}

bool hashOfFd(int fd, uint64_t& hash, std::string& why) {
    // libelf requires this call before elf_begin. The descriptor stays the caller's, and hash is
    // set only on success.
    elf_version(EV_CURRENT);
    Elf* elf = elf_begin(fd, ELF_C_READ_MMAP, nullptr);
    if (!elf) {
        why = "not an ELF file";
        return false;
    }
    std::vector<uint8_t> bytes;
    bool ok = readProgramBytes(elf, bytes, why);
    elf_end(elf);
    if (ok) hash = platform::imageHash(bytes.data(), bytes.size());
    return ok;
}

bool programHash(const char* path, uint64_t& hash, std::string& why) {
    int fd = openReadOnly(path, why);
    if (fd < 0) return false;
    bool ok = hashOfFd(fd, hash, why);
    close(fd);
    return ok;
}

void closeFile(DebugFile* file) {
    if (!file) return;
    if (file->dwfl) dwfl_end(file->dwfl);
    delete file;
}

DebugFile* openFile(const char* path, uint64_t imageHash, std::string& why) {
    int fd = openReadOnly(path, why);
    if (fd < 0) return nullptr;
    uint64_t hash = 0;
    if (!hashOfFd(fd, hash, why)) {
        close(fd);
        return nullptr;
    }
    if (hash != imageHash) {
        why = "made for another build of the part (its code differs from the image's)";
        close(fd);
        return nullptr;
    }
    auto* file = new DebugFile;
    file->dwfl = dwfl_begin(&kOfflineCallbacks);
    // On success libdwfl keeps the descriptor and closes it with the Dwfl.
    if (file->dwfl) file->module = dwfl_report_elf(file->dwfl, "part", path, fd, 0, false);
    if (file->dwfl) dwfl_report_end(file->dwfl, nullptr, nullptr);
    // Also reached when dwfl_begin failed, since module is then still null. The message is read
    // before closeFile, whose libdwfl calls could replace it.
    if (!file->module) {
        why = std::string("unreadable: ") + dwfl_errmsg(-1);
        close(fd);
        closeFile(file);
        return nullptr;
    }
    return file;
}

// The function of the source at an offset: the innermost one, inlined or not, as DWARF names
// it (without the suffixes gcc gives its clones, such as draw_frame.constprop.0).
const char* sourceFunction(Dwfl_Module* module, uint32_t offset) {
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = dwfl_module_addrdie(module, offset, &bias);
    if (!unit) return nullptr;
    Dwarf_Die* scopes = nullptr;
    // The scopes come innermost first, so the first function with a name wins. DWARF's addresses
    // lack the module's bias, hence the subtraction. On an error count is -1, the loop is skipped
    // and free gets null; otherwise the array is the caller's to free.
    const int count = dwarf_getscopes(unit, offset - bias, &scopes);
    const char* name = nullptr;
    for (int i = 0; i < count && !name; ++i) {
        const int tag = dwarf_tag(&scopes[i]);
        if (tag == DW_TAG_subprogram || tag == DW_TAG_inlined_subroutine) name = dwarf_diename(&scopes[i]);
    }
    free(scopes);
    return name;
}

// Prefers the DWARF name and falls back on the symbol table, which can still name a function that
// has no debug information. Either half may be missing: a function without a line, or a line
// without a function, still counts as found.
bool lookup(DebugFile* file, uint32_t offset, SourceLine& where) {
    where = SourceLine{};
    if (!file || !file->module) return false;
    GElf_Off symbolOffset = 0;
    GElf_Sym symbol;
    if (const char* name = sourceFunction(file->module, offset))
        where.function = name;
    else if (const char* symbolName = dwfl_module_addrinfo(file->module, offset, &symbolOffset, &symbol,
                                                           nullptr, nullptr, nullptr))
        where.function = symbolName;
    if (Dwfl_Line* line = dwfl_module_getsrc(file->module, offset)) {
        int lineNumber = 0;
        if (const char* source = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
            where.file = source;
            where.line = lineNumber;
        }
    }
    return !where.function.empty() || !where.file.empty();
}

const DebugInfoDriver kDriver = {openFile, closeFile, programHash, lookup, backtrace};
}  // namespace

}  // namespace debuginfo

// C linkage keeps the name unmangled, so the entry can be looked up by its plain text.
extern "C" const debuginfo::DebugInfoDriver* korvanel_debuginfo_driver() { return &debuginfo::kDriver; }
