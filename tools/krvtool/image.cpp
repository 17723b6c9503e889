// krvtool image IN.elf -o OUT.img: an executable image from a 32-bit ELF linked at 0 with
// its relocations kept (ld -q). Layout: a small DOS stub, the extended header, the
// program bytes and the packed relocation stream.
#include <elf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "commands.h"
#include "elf_image.h"
#include "messages.h"
#include "runtime/image_layout.h"

namespace {

const std::string kLinkAdvice =
    "link it with ld -m elf_i386 -q -T part.ld (or let krvtool part compile and link it)";

// The absolute symbol a part names to get the host's data selector (16-bit fixup).
const char kDataSelectorSymbol[] = "__kp_data_selector";
// Where the SDK's linker script enters a part; KP_DEFINE_ENTRY defines it.
const char kEntrySymbol[] = "part_entry";
const std::string kEntryAdvice =
    std::string("the part defines no entry point ") + kEntrySymbol +
    ": put KP_DEFINE_ENTRY(part_main) (naming the part's main function) in one of its C sources";

// position is an address in the part; because the part is linked at 0, it is also the offset into
// the program bytes.
struct Fixup {
    uint32_t position;
    bool selector;  // 16-bit selector fixup; else 32-bit address fixup
};

// header points into bytes, so after readElf the vector must not change and the struct must not be
// copied; the section headers are copies and need no alignment in the file.
struct Elf {
    std::vector<uint8_t> bytes;
    const Elf32_Ehdr* header = nullptr;
    std::vector<Elf32_Shdr> sections;
};

const char* elfPath = "";  // for the messages

// Gives false so that a check can end in one return statement; the global fail it calls gives an
// exit code instead.
bool fail(const std::string& what) {
    ::fail("%s: %s", elfPath, what.c_str());
    return false;
}

template <class T>
bool readAt(const Elf& elf, uint64_t offset, T& out) {
    // offset is 64 bits wide, so the sums of 32-bit ELF fields passed in here don't wrap.
    if (offset + sizeof(T) > elf.bytes.size()) return false;
    std::memcpy(&out, elf.bytes.data() + offset, sizeof(T));
    return true;
}

bool readElf(const char* path, Elf& elf) {
    if (!readWholeFile(path, elf.bytes)) return fail("can't open it");
    if (elf.bytes.size() < sizeof(Elf32_Ehdr) || std::memcmp(elf.bytes.data(), ELFMAG, SELFMAG) != 0)
        return fail("not an ELF file");
    elf.header = reinterpret_cast<const Elf32_Ehdr*>(elf.bytes.data());
    const Elf32_Ehdr& h = *elf.header;
    if (h.e_ident[EI_CLASS] != ELFCLASS32 || h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_machine != EM_386)
        return fail("not a 32-bit x86 ELF file (compile parts with -m32)");
    // Only ET_EXEC gets through; the other types are told apart so that the message can say which
    // build step is wrong.
    if (h.e_type == ET_REL) return fail("an object file, not a linked part: " + kLinkAdvice);
    if (h.e_type == ET_DYN)
        return fail(
            "a position-independent executable (PIE) or shared object: a part is linked at "
            "address 0 without -pie, from code compiled with -fno-pic; " +
            kLinkAdvice);
    if (h.e_type != ET_EXEC) return fail("not a linked executable: " + kLinkAdvice);
    if (h.e_shentsize != sizeof(Elf32_Shdr)) return fail("unexpected section header size");
    for (uint32_t i = 0; i < h.e_shnum; ++i) {
        Elf32_Shdr s;
        if (!readAt(elf, uint64_t(h.e_shoff) + uint64_t(i) * sizeof s, s))
            return fail("section table outside the file");
        elf.sections.push_back(s);
    }
    return true;
}

// NOBITS sections such as .bss count as loaded; debug and symbol sections, which lack SHF_ALLOC,
// don't.
bool isLoaded(const Elf32_Shdr& s) { return (s.sh_flags & SHF_ALLOC) && s.sh_size > 0; }

// The symbol table's sh_link names the string table that holds its names. A bad link or offset
// gives an empty name rather than an error, and a name stops at its zero byte, at the end of the
// table or at the end of the file.
std::string symbolName(const Elf& elf, const Elf32_Shdr& symtab, const Elf32_Sym& sym) {
    if (symtab.sh_link >= elf.sections.size()) return "";
    const Elf32_Shdr& strtab = elf.sections[symtab.sh_link];
    if (sym.st_name >= strtab.sh_size) return "";
    uint64_t at = uint64_t(strtab.sh_offset) + sym.st_name;
    std::string name;
    while (at < elf.bytes.size() && at < uint64_t(strtab.sh_offset) + strtab.sh_size && elf.bytes[at])
        name += char(elf.bytes[at++]);
    return name;
}

bool definesSymbol(const Elf& elf, const char* wanted) {
    for (const Elf32_Shdr& symtab : elf.sections) {
        if (symtab.sh_type != SHT_SYMTAB) continue;
        for (uint64_t at = 0; at + sizeof(Elf32_Sym) <= symtab.sh_size; at += sizeof(Elf32_Sym)) {
            Elf32_Sym sym;
            if (!readAt(elf, uint64_t(symtab.sh_offset) + at, sym)) break;
            // An undefined entry in the table only refers to the symbol, so it doesn't count.
            if (sym.st_shndx != SHN_UNDEF && symbolName(elf, symtab, sym) == wanted) return true;
        }
    }
    return false;
}

// The fixups of one relocation section whose target is loaded.
bool collectFixups(const Elf& elf, const Elf32_Shdr& rel, std::vector<Fixup>& fixups) {
    if (rel.sh_link >= elf.sections.size()) return fail("relocation section without symbol table");
    const Elf32_Shdr& symtab = elf.sections[rel.sh_link];
    for (uint32_t at = 0; at + sizeof(Elf32_Rel) <= rel.sh_size; at += sizeof(Elf32_Rel)) {
        Elf32_Rel r;
        Elf32_Sym sym{};
        if (!readAt(elf, uint64_t(rel.sh_offset) + at, r)) return fail("relocation outside the file");
        uint32_t symIndex = ELF32_R_SYM(r.r_info);
        if (symIndex && !readAt(elf, uint64_t(symtab.sh_offset) + uint64_t(symIndex) * sizeof sym, sym))
            return fail("relocation symbol outside the file");
        std::string name = symbolName(elf, symtab, sym);
        char where[64];
        std::snprintf(where, sizeof where, " at 0x%x", r.r_offset);
        switch (ELF32_R_TYPE(r.r_info)) {
            case R_386_NONE:
            case R_386_PC32:
            case R_386_PLT32: break;  // position-independent: the same at any load address
            case R_386_32:
                // An absolute symbol keeps its value wherever the part is loaded, so adding the
                // load address would spoil it.
                if (sym.st_shndx == SHN_ABS && symIndex)
                    return fail("32-bit relocation against the absolute symbol " + name + where);
                // Only the place is kept: the linker has already stored the address for base 0
                // there, which leaves just the load address to add.
                fixups.push_back({r.r_offset, false});
                break;
            case R_386_16:
                if (name != kDataSelectorSymbol)
                    return fail("16-bit relocation against " +
                                (name.empty() ? std::string("a section") : name) + where + ": only " +
                                kDataSelectorSymbol + " is allowed");
                fixups.push_back({r.r_offset, true});
                break;
            default: {
                char type[32];
                std::snprintf(type, sizeof type, "%u", ELF32_R_TYPE(r.r_info));
                return fail(std::string("relocation type ") + type + where +
                            " is not supported (build parts with -fno-pic)");
            }
        }
    }
    return true;
}

// Writes delta in groups of 7 bits, highest first, with the top bit set on all but the last; five
// groups hold any 32-bit value. For 300 the groups are 0x2C and 0x02, written as 0x82 and 0x2C,
// which the nibble swap turns into 0x28 and 0xC2. A delta of 0 still gives one byte.
void putDelta(std::vector<uint8_t>& out, uint32_t delta) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(delta & 0x7F);
        delta >>= 7;
    } while (delta);
    while (n--) {
        uint8_t g = uint8_t(groups[n] | (n ? 0x80 : 0));
        out.push_back(uint8_t(g << 4 | g >> 4));  // stored with its nibbles swapped
    }
}

// Needs the fixups sorted by position, or the unsigned difference wraps. A 0 byte after a delta
// marks a selector fixup; it can't be taken for the next delta, as positions don't repeat and a
// nonzero delta never starts with a 0 byte. An address fixup at 0x10 and a selector fixup at 0x14
// give 0x01, 0x40, 0x00.
std::vector<uint8_t> packFixups(const std::vector<Fixup>& fixups) {
    std::vector<uint8_t> out;
    uint32_t position = 0;
    for (const Fixup& f : fixups) {
        putDelta(out, f.position - position);
        position = f.position;
        if (f.selector) out.push_back(0);
    }
    return out;
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// A DOS program that says what the file is and exits.
std::vector<uint8_t> dosStub() {
    const char message[] = "Korvanel code part.\r\n$";
    const uint8_t code[] = {0x0E, 0x1F, 0xBA, 14, 0x00, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
    // The first 64 bytes are kept for the DOS header, which is filled in last because it holds the
    // finished size.
    std::vector<uint8_t> stub(64, 0);
    stub.insert(stub.end(), std::begin(code), std::end(code));
    stub.insert(stub.end(), message, message + sizeof message - 1);
    // 64 + 14 + 22 bytes make 100, padded to 112, so the extended header that follows begins on a
    // multiple of 16.
    stub.resize((stub.size() + 15) & ~size_t(15), 0);
    uint16_t size = uint16_t(stub.size());
    const uint16_t fields[] = {
        0x5A4D, uint16_t(size % 512), uint16_t(size / 512 + 1), 0, 4, 0x10, 0xFFFF, 0, 0x100, 0, 0, 0, 0x40,
        0};
    for (size_t i = 0; i < std::size(fields); ++i) {
        stub[2 * i] = uint8_t(fields[i]);
        stub[2 * i + 1] = uint8_t(fields[i] >> 8);
    }
    return stub;
}

// Sizes come first, since program has to be allocated before the second pass over the sections
// copies into it. Fixups gather in section order and are then sorted, checked and packed, and
// image is touched only after the last check has passed.
bool buildImage(const Elf& elf, std::vector<uint8_t>& image) {
    // programSize reaches the end of the last section with bytes in the file, memorySize the end
    // of the last one of either kind: code and data up to 0x1200 with .bss from there to 0x2000
    // give 0x1200 and 0x2000.
    uint32_t programSize = 0, memorySize = 0;
    for (const Elf32_Shdr& s : elf.sections) {
        if (!isLoaded(s)) continue;
        uint64_t end = uint64_t(s.sh_addr) + s.sh_size;
        if (end > 0x40000000u) return fail("sections lie far from address 0 (link the part at 0)");
        memorySize = std::max(memorySize, uint32_t(end));
        if (s.sh_type != SHT_NOBITS) programSize = std::max(programSize, uint32_t(end));
    }
    if (!memorySize) return fail("no loadable sections");
    std::vector<uint8_t> program(programSize, 0);
    std::vector<Fixup> fixups;
    // Without ld -q the absolute addresses stay those of address 0, with nothing to say where
    // they are: the part would crash wherever the player loads it.
    bool relocations = false;
    for (const Elf32_Shdr& s : elf.sections) relocations = relocations || s.sh_type == SHT_REL;
    // A part without its entry trampoline often has no relocations either: say what is missing.
    if (!relocations && !definesSymbol(elf, kEntrySymbol)) return fail(kEntryAdvice);
    if (!relocations)
        return fail(
            "no relocations: it was linked without -q (--emit-relocs), so its absolute addresses "
            "can't be moved to where the player loads it; " +
            kLinkAdvice);
    for (const Elf32_Shdr& s : elf.sections) {
        if (s.sh_type == SHT_RELA) return fail("RELA relocations are not supported");
        if (s.sh_type == SHT_REL) {
            // sh_info names the section that the relocations apply to; those for debug sections
            // are passed over, as nothing of them reaches the image.
            if (s.sh_info >= elf.sections.size()) return fail("relocation section for no section");
            if (isLoaded(elf.sections[s.sh_info]) && !collectFixups(elf, s, fixups)) return false;
        }
        if (!isLoaded(s) || s.sh_type == SHT_NOBITS) continue;
        if (uint64_t(s.sh_offset) + s.sh_size > elf.bytes.size()) return fail("section outside the file");
        // The target has room because programSize reaches the end of each loaded section that has
        // bytes in the file.
        std::memcpy(program.data() + s.sh_addr, elf.bytes.data() + s.sh_offset, s.sh_size);
    }
    std::sort(fixups.begin(), fixups.end(),
              [](const Fixup& a, const Fixup& b) { return a.position < b.position; });
    for (size_t i = 0; i < fixups.size(); ++i) {
        char at[32];
        std::snprintf(at, sizeof at, "0x%x", fixups[i].position);
        if (fixups[i].position + (fixups[i].selector ? 2u : 4u) > programSize)
            return fail(std::string("relocation outside the program bytes at ") + at);
        if (i && fixups[i].position == fixups[i - 1].position)
            return fail(std::string("two relocations at ") + at);
    }
    uint32_t entry = elf.header->e_entry;
    // This also refuses a part with only NOBITS sections, whose programSize is 0.
    if (entry >= programSize) return fail("the entry point lies outside the program bytes");

    std::vector<uint8_t> stream = packFixups(fixups);
    image = dosStub();
    size_t headerAt = image.size();
    // Header fields that aren't written below stay 0.
    image.resize(headerAt + runtime::kImageHeaderSize, 0);
    std::memcpy(image.data() + headerAt, "KRVIMG01", 8);
    // Covers the program bytes and the fixup stream, without the stub or the header.
    put32(image, headerAt + 8, uint32_t(programSize + stream.size()));  // totalSize
    // Counted from the header, not from the start of the file, so the stub's length doesn't enter.
    put32(image, headerAt + 16, runtime::kImageHeaderSize);             // programOffset
    put32(image, headerAt + 20, entry);                                 // entryOffset
    put32(image, headerAt + 24, memorySize);
    put32(image, headerAt + 28, memorySize);  // stackOffset: top of the image
    put32(image, headerAt + 32, programSize);
    image.insert(image.end(), program.begin(), program.end());
    image.insert(image.end(), stream.begin(), stream.end());
    return true;
}

}  // namespace

bool makeImage(const char* path, std::vector<uint8_t>& image, const char* shownAs, bool sdkEntry) {
    elfPath = shownAs ? shownAs : path;
    Elf elf;
    if (!readElf(path, elf)) return false;
    // Linked with the SDK's script, a part without its entry symbol would start at address 0,
    // in whatever function the linker put first.
    if (sdkEntry && !definesSymbol(elf, kEntrySymbol)) return fail(kEntryAdvice);
    return buildImage(elf, image);
}

int imageCommand(int argc, char** argv) {
    const char* in = nullptr;
    const char* out = nullptr;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        // A repeated -o replaces the earlier name, while a second input is an error.
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            out = argv[++i];
        else if (!in)
            in = argv[i];
        else
            bad = true;
    }
    if (bad || !in || !out) {
        return usageError("image");
    }
    std::vector<uint8_t> image;
    // The image is complete before the output file is touched, so a bad ELF leaves an earlier
    // output as it was.
    if (!makeImage(in, image)) return 1;
    if (!writeWholeFile(out, image)) return ::fail("can't write '%s'", out);
    return 0;
}
