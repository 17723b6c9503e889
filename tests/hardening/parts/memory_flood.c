/* Floods the memory gate: takes the arena in pieces and touches every page it gets, then
 * asks for sizes at and past every limit, then thousands of small pieces once nothing is
 * left. Any answer outside what was asked for is marked. */
#include "hostile.h"

static int touch(void *piece, uint32_t bytes) {
    volatile uint8_t *p = piece;
    for (uint32_t at = 0; at < bytes; at += 4096) p[at] = 0x5A;
    return 1;
}

void part_main(const StartFrame *f, uint32_t *cell) {
    int bad = 0;
    uint32_t pieces = 0;
    for (;;) {
        void *p = kp_alloc(f, 1 << 20);
        if (!p) break;
        touch(p, 1 << 20);
        ++pieces;
        if (pieces > 64) {
            bad = 1;
            break;
        } /* more than the largest arena holds */
    }
    static const uint32_t sizes[] = {0xFFFFFFFFu, 0xFFFFF000u, 0x80000000u, 0x7FFFFFFFu,
                                     13631488u,   4096u,       1u};
    for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; ++i)
        if (kp_alloc(f, sizes[i])) bad = 1;
    for (int i = 0; i < 5000; ++i)
        if (kp_alloc(f, 64)) bad = 1;
    if (bad || pieces == 0) hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY(part_main);
