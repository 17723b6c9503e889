/*
 * Flattens the loaded sections of a 32-bit x86 executable into one byte array indexed by address.
 * A first pass over the sections checks each range and finds the highest end; a second copies the
 * contents into a buffer of that size, in which the gaps between sections stay zero.
 */
#include "platform/debuginfo/elf_program.h"

#include <elf.h>
#include <gelf.h>

#include <algorithm>
#include <cstring>

namespace debuginfo {

namespace {
// Parts are linked at 0 and loaded into a 1 GiB window; anything beyond is no part.
constexpr uint64_t kMaxProgram = 0x40000000u;

// Sections without file contents, such as .bss, neither extend the size nor get copied.
bool carriesProgramBytes(const GElf_Shdr& s) {
    return (s.sh_flags & SHF_ALLOC) && s.sh_type != SHT_NOBITS && s.sh_size > 0;
}
}  // namespace

bool readProgramBytes(Elf* elf, std::vector<uint8_t>& bytes, std::string& why) {
    GElf_Ehdr header;
    if (elf_kind(elf) != ELF_K_ELF || !gelf_getehdr(elf, &header)) {
        why = "not an ELF file";
        return false;
    }
    if (gelf_getclass(elf) != ELFCLASS32 || header.e_machine != EM_386 || header.e_type != ET_EXEC) {
        why = "not a linked 32-bit x86 part";
        return false;
    }
    uint64_t size = 0;
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
        GElf_Shdr s;
        if (!gelf_getshdr(scn, &s)) {
            why = "a damaged section header";
            return false;
        }
        if (!carriesProgramBytes(s)) continue;
        // Compared by subtraction so that a huge sh_size can't wrap the sum: at address 0x1000 the
        // size may be at most 0x3FFFF000.
        if (s.sh_addr > kMaxProgram || s.sh_size > kMaxProgram - s.sh_addr) {
            why = "sections far from address 0";
            return false;
        }
        size = std::max(size, s.sh_addr + s.sh_size);
    }
    bytes.assign(size, 0);
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
        GElf_Shdr s;
        if (!gelf_getshdr(scn, &s) || !carriesProgramBytes(s)) continue;
        Elf_Data* data = elf_rawdata(scn, nullptr);
        // The copy below takes sh_size bytes from d_buf, so a shorter buffer must be refused
        // first.
        if (!data || !data->d_buf || data->d_size != s.sh_size) {
            why = "a section's bytes lie outside the file";
            return false;
        }
        std::memcpy(bytes.data() + s.sh_addr, data->d_buf, s.sh_size);
    }
    if (bytes.empty()) {
        why = "no loaded sections";
        return false;
    }
    return true;
}

}  // namespace debuginfo
