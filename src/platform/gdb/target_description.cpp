/*
 * Produces what gdb is told about the program: the register layout as XML, the library list with
 * the part's debug file, and the path of an ELF file that holds nothing but a header. The order
 * and widths in registers() are a contract with registerSize and registerOffset, by which the
 * register packets are laid out. A change to one needs the same change in the others, or gdb would
 * read values from the wrong bytes.
 */
#include "platform/gdb/target_description.h"

#include <elf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace gdb {

namespace {
// Works on the original characters one by one, so the ampersand of an inserted entity is not
// escaped again. Apostrophes may stay, because the attribute values stand in double quotes.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// No register states its number, so gdb counts them in order of appearance: eax 0, eip 8, st0 16,
// fctrl 24, xmm0 32, mxcsr 40. Inserting or moving one shifts all that follow.
std::string registers() {
    std::string text;
    // The width in bits must be eight times registerSize for the same index, such as 80 for the 10
    // bytes of st0.
    auto reg = [&](const std::string& name, int bits, const char* type, const char* group = nullptr) {
        text += "<reg name=\"" + name + "\" bitsize=\"" + std::to_string(bits) + "\" type=\"" + type + "\"";
        if (group) text += std::string(" group=\"") + group + "\"";
        text += "/>";
    };
    text += "<feature name=\"org.gnu.gdb.i386.core\">";
    // The flags type has to be defined before eflags refers to it by its id.
    text +=
        "<flags id=\"i386_eflags\" size=\"4\"><field name=\"CF\" start=\"0\" end=\"0\"/>"
        "<field name=\"PF\" start=\"2\" end=\"2\"/><field name=\"AF\" start=\"4\" end=\"4\"/>"
        "<field name=\"ZF\" start=\"6\" end=\"6\"/><field name=\"SF\" start=\"7\" end=\"7\"/>"
        "<field name=\"TF\" start=\"8\" end=\"8\"/><field name=\"IF\" start=\"9\" end=\"9\"/>"
        "<field name=\"DF\" start=\"10\" end=\"10\"/><field name=\"OF\" start=\"11\" end=\"11\"/></flags>";
    for (const char* name : {"eax", "ecx", "edx", "ebx"}) reg(name, 32, "int32");
    reg("esp", 32, "data_ptr");
    reg("ebp", 32, "data_ptr");
    reg("esi", 32, "int32");
    reg("edi", 32, "int32");
    reg("eip", 32, "code_ptr");
    reg("eflags", 32, "i386_eflags");
    for (const char* name : {"cs", "ss", "ds", "es", "fs", "gs"}) reg(name, 32, "int32");
    for (int i = 0; i < 8; ++i) reg("st" + std::to_string(i), 80, "i387_ext");
    for (const char* name : {"fctrl", "fstat", "ftag", "fiseg", "fioff", "foseg", "fooff", "fop"})
        reg(name, 32, "int", "float");
    text += "</feature><feature name=\"org.gnu.gdb.i386.sse\">";
    // Here too definitions precede use: the vectors, then the union that shows them as views of
    // the same 128 bits, then the XMM registers.
    text +=
        "<vector id=\"v4f\" type=\"ieee_single\" count=\"4\"/><vector id=\"v2d\" type=\"ieee_double\" "
        "count=\"2\"/>"
        "<vector id=\"v16i8\" type=\"int8\" count=\"16\"/><vector id=\"v8i16\" type=\"int16\" count=\"8\"/>"
        "<vector id=\"v4i32\" type=\"int32\" count=\"4\"/><vector id=\"v2i64\" type=\"int64\" count=\"2\"/>"
        "<union id=\"vec128\"><field name=\"v4_float\" type=\"v4f\"/><field name=\"v2_double\" type=\"v2d\"/>"
        "<field name=\"v16_int8\" type=\"v16i8\"/><field name=\"v8_int16\" type=\"v8i16\"/>"
        "<field name=\"v4_int32\" type=\"v4i32\"/><field name=\"v2_int64\" type=\"v2i64\"/>"
        "<field name=\"uint128\" type=\"uint128\"/></union>";
    for (int i = 0; i < 8; ++i) reg("xmm" + std::to_string(i), 128, "vec128", "vector");
    reg("mxcsr", 32, "int", "vector");
    text += "</feature>";
    return text;
}
}  // namespace

const std::string& targetXml() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE target SYSTEM \"gdb-target.dtd\">"
        "<target version=\"1.0\"><architecture>i386</architecture>"
        "<osabi>none</osabi>" +
        registers() + "</target>";
    return xml;
}

const std::string& emptyProgramPath() {
    // Runs once; a failure is kept as well, and later calls return the same empty path without
    // another try.
    static const std::string path = [] {
        // Zero initialisation leaves the counts of program headers and sections at 0, so the file
        // describes no code and no addresses.
        Elf32_Ehdr h{};
        std::memcpy(h.e_ident, ELFMAG, SELFMAG);
        h.e_ident[EI_CLASS] = ELFCLASS32;
        h.e_ident[EI_DATA] = ELFDATA2LSB;
        h.e_ident[EI_VERSION] = EV_CURRENT;
        h.e_type = ET_EXEC;
        h.e_machine = EM_386;
        h.e_version = EV_CURRENT;
        h.e_ehsize = sizeof h;
        const int fd = memfd_create("korvanel-parts", MFD_CLOEXEC);
        if (fd < 0) return std::string();
        if (write(fd, &h, sizeof h) != ssize_t(sizeof h)) {
            close(fd);
            return std::string();
        }
        // The descriptor stays open on purpose: the memory file has no name in a directory, and
        // this path leads to it only while the descriptor is open. The process number, rather than
        // "self", lets another process such as gdb open it.
        return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
    }();
    return path;
}

// Bytes in the packet: general registers 4, x87 stack 10, x87 control 4, XMM 16, and MXCSR 4.
int registerSize(int index) {
    if (index < 16) return 4;
    if (index < 24) return 10;
    if (index < 32) return 4;
    if (index < 40) return 16;
    return 4;
}

int registerOffset(int index) {
    int offset = 0;
    // Adds up the sizes before index: st0 starts at 16 * 4 = 64, fctrl at 64 + 80 = 144, xmm0 at
    // 144 + 32 = 176 and mxcsr at 176 + 128 = 304.
    for (int i = 0; i < index; ++i) offset += registerSize(i);
    return offset;
}

std::string libraryListXml(const std::string& debugFile, uint32_t loadAddress) {
    std::string xml = "<library-list>";
    // Without a debug file the list is still well formed but empty, which tells gdb that no
    // library is loaded.
    if (!debugFile.empty()) {
        // The longest address, "0xffffffff", takes 11 bytes with its terminator.
        char address[16];
        std::snprintf(address, sizeof address, "0x%x", loadAddress);
        xml += "<library name=\"" + xmlEscaped(debugFile) + "\"><segment address=\"" + address +
               "\"/></library>";
    }
    return xml + "</library-list>";
}

}  // namespace gdb
