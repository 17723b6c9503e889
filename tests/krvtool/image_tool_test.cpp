// krvtool image: what it makes of a linked part, and what it refuses.
#include <elf.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/image_layout.h"
#include "support/command.h"

namespace {

// A file that can't be opened gives an empty vector and no error, which the refusal test relies
// on. The empty braces stand for the end-of-stream iterator.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// elf is a name inside the fixture directory, while img is a full path.
testing_support::CommandResult makeImage(const std::string& elf, const std::string& img) {
    return testing_support::runCommand(std::string(KORVANEL_BINARY_DIR "/tools/krvtool/krvtool image ") +
                                       TEST_FIXTURE_DIR "/" + elf + " -o " + img);
}

// A symbol's value from the ELF's symbol table.
uint32_t symbol(const std::vector<uint8_t>& elf, const char* name) {
    // The tables are read in place, so the buffer must hold a whole 32-bit ELF file in the host's
    // byte order.
    const auto* h = reinterpret_cast<const Elf32_Ehdr*>(elf.data());
    const auto* sections = reinterpret_cast<const Elf32_Shdr*>(elf.data() + h->e_shoff);
    for (int i = 0; i < h->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_SYMTAB) continue;
        // For a symbol table, sh_link is the index of the section that holds its names, and
        // st_name is an offset into that section.
        const char* names = reinterpret_cast<const char*>(elf.data() +
                                                          sections[sections[i].sh_link].sh_offset);
        const auto* syms = reinterpret_cast<const Elf32_Sym*>(elf.data() + sections[i].sh_offset);
        // An Elf32_Sym takes 16 bytes, so a section of 160 bytes holds 10 symbols.
        for (uint32_t s = 0; s < sections[i].sh_size / sizeof(Elf32_Sym); ++s)
            if (!std::strcmp(names + syms[s].st_name, name)) return syms[s].st_value;
    }
    // Fails the test but lets it run on, with 0 as the symbol's value.
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

// Copies the bytes because the offset need not be a multiple of four, and the caller must keep all
// four inside the buffer.
uint32_t word32(const std::vector<uint8_t>& b, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(ImageTool, LinkedPartBecomesALoadableImage) {
    std::string img = std::string(TEST_FIXTURE_DIR) + "/good.img";
    auto t = makeImage("elf_good.elf", img);
    ASSERT_EQ(t.status, 0) << t.out;
    std::vector<uint8_t> elf = readFile(std::string(TEST_FIXTURE_DIR) + "/elf_good.elf");
    std::vector<uint8_t> bytes = readFile(img);
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[0], 'M');
    EXPECT_EQ(bytes[1], 'Z');

    runtime::ImageLayout layout{};
    ASSERT_EQ(runtime::readImageLayout(bytes.data(), uint32_t(bytes.size()), layout), nullptr);
    const runtime::ImageHeader& h = layout.header;
    // Symbol values serve directly as offsets into the image, with no base to subtract.
    EXPECT_EQ(h.entryOffset, symbol(elf, "part_entry"));
    EXPECT_NE(h.entryOffset, 0u);
    // The relocation stream is the last thing in the file, with nothing after it.
    EXPECT_EQ(layout.streamStart + layout.streamLength, bytes.size());
    // The memory past the stored program takes no room in the file; this part needs at least 5000
    // bytes of it.
    EXPECT_GE(h.memorySize, h.programSize + 5000);

    // Any address but 0 makes a relocated word differ from the linked one: a table at 0x200 would
    // be found at 0x40100200.
    const uint32_t load = 0x40100000u;
    // Lays the part out in memory: zeros for its whole size, then the stored program from offset
    // 0.
    std::vector<uint8_t> image(h.memorySize, 0);
    std::memcpy(image.data(), bytes.data() + layout.programStart, h.programSize);
    // A copy from before the fixups, for comparing a word that must stay as it was.
    std::vector<uint8_t> linked = image;
    ASSERT_EQ(runtime::applyRelocations(bytes.data() + layout.streamStart, layout.streamLength, image.data(),
                                        h.memorySize, load, 0x2b),
              nullptr);
    // The offsets below follow the instruction lengths: movl takes 5 bytes with its operand at 1,
    // movw starts at 5 with its operand at 7, and the call starts at 9 with its displacement at
    // 10.
    uint32_t entry = h.entryOffset, table = symbol(elf, "table");
    EXPECT_EQ(word32(image, entry + 1), table + load);  // movl $table
    uint16_t selector;
    std::memcpy(&selector, image.data() + entry + 7, 2);  // movw $sel, %cx (66 b9 imm16)
    EXPECT_EQ(selector, 0x2b);
    EXPECT_EQ(word32(image, entry + 10), word32(linked, entry + 10));  // the call stays relative
    EXPECT_EQ(word32(image, table), symbol(elf, "helper") + load);
    EXPECT_EQ(word32(image, table + 4), entry + load);
    // The word in front of the table is plain data, which the fixups next to it must leave alone.
    EXPECT_EQ(word32(image, table - 4), 0x11111111u);
    std::remove(img.c_str());
}

TEST(ImageTool, RefusesWhatTheLoaderCantFixUp) {
    struct Case {
        const char* elf;
        const char* message;
    } cases[] = {
        {"elf_bad_selector.elf", "only __kp_data_selector is allowed"},
        {"elf_got_relative.elf", "is not supported"},
        {"no_such.elf", "can't open"},
        {"elf_no_q.elf", "no relocations: it was linked without -q"},
        {"elf_pie.elf", "position-independent executable (PIE)"},
        {"elf_object.o", "an object file, not a linked part"},
    };
    for (const Case& c : cases) {
        std::string img = std::string(TEST_FIXTURE_DIR) + "/refused.img";
        // Clears what an earlier case or run may have left, so that the empty read at the end
        // shows that this refusal wrote no image.
        std::remove(img.c_str());
        auto t = makeImage(c.elf, img);
        EXPECT_EQ(t.status, 1) << c.elf;
        EXPECT_NE(t.out.find(c.message), std::string::npos) << t.out;
        // The message must begin with the program's name, not just contain it.
        EXPECT_EQ(t.out.rfind("krvtool: ", 0), 0u) << t.out;
        EXPECT_TRUE(readFile(img).empty()) << c.elf;
    }
}

}  // namespace
