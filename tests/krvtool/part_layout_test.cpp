// The SDK's linker script keeps a part's writable data off the pages of its code: a store
// into a page the processor runs code from costs a self-modifying-code clear each time.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Section {
    uint32_t addr, size, flags;
};

std::vector<Section> allocatedSections(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<Section> sections;
    if (bytes.size() < sizeof(Elf32_Ehdr)) return sections;
    const auto* header = reinterpret_cast<const Elf32_Ehdr*>(bytes.data());
    for (uint32_t i = 0; i < header->e_shnum; ++i) {
        size_t at = header->e_shoff + size_t(i) * header->e_shentsize;
        if (at + sizeof(Elf32_Shdr) > bytes.size()) break;
        const auto* s = reinterpret_cast<const Elf32_Shdr*>(bytes.data() + at);
        if ((s->sh_flags & SHF_ALLOC) && s->sh_size > 0)
            sections.push_back({s->sh_addr, s->sh_size, s->sh_flags});
    }
    return sections;
}

TEST(KrvtoolPartLayout, WritableDataStartsOnAPageOfItsOwn) {
    std::vector<Section> sections = allocatedSections(GLOBALS_PART_ELF);
    uint32_t codeEnd = 0, writableStart = UINT32_MAX;
    for (const Section& s : sections) {
        if (s.flags & SHF_EXECINSTR) codeEnd = std::max(codeEnd, s.addr + s.size);
        if (s.flags & SHF_WRITE) writableStart = std::min(writableStart, s.addr);
    }
    ASSERT_GT(codeEnd, 0u) << "no code in the fixture";
    ASSERT_NE(writableStart, UINT32_MAX) << "no writable data in the fixture";
    EXPECT_EQ(writableStart % 4096, 0u) << writableStart;
    EXPECT_GT(writableStart / 4096, (codeEnd - 1) / 4096) << "code ends at " << codeEnd;
}

}  // namespace
