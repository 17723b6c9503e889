/* Judges what entry_registers64.S kept at entry: no register the entry table does not name
 * may hold anything (a helper address would lead a part to the helper's memory); the ones
 * it names hold exactly their value, zero-extended. */
#include "hostile.h"

extern volatile const uint64_t kept[];
#define KEPT_XMM 136
#define KEPT_KINDS 2248

static int nonzero(uint32_t from, uint32_t to) {
    const volatile uint8_t *bytes = (const volatile uint8_t *)kept;
    for (uint32_t at = from; at < to; ++at)
        if (bytes[at]) return 1;
    return 0;
}

void part_main(const StartFrame *f, uint32_t *cell) {
    int bad = 0;
    bad |= kept[0] != 0;                              /* rax */
    bad |= kept[1] != 0x23;                           /* rbx: the code selector */
    bad |= kept[2] != 0 || kept[3] != 0;              /* rcx, rdx */
    bad |= kept[4] != (uint32_t)cell;                 /* rsi: infoBlockCell */
    bad |= kept[5] != 0 || kept[6] != 0;              /* rdi, rbp */
    bad |= kept[7] != (uint32_t)f;                    /* rsp: the StartFrame */
    for (int r = 8; r < 16; ++r) bad |= kept[r] != 0; /* r8 .. r15 */
    bad |= (kept[16] & ~0x8D7ull) != 0x200;           /* status flags, bit 1 and IF only */
    uint32_t kinds = *(const volatile uint32_t *)((const volatile uint8_t *)kept + KEPT_KINDS);
    uint32_t end = kinds == 2 ? KEPT_KINDS : kinds == 1 ? 648 : 392;
    bad |= nonzero(KEPT_XMM, end);
    if (bad) hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY_AS(sdk_entry, part_main);
