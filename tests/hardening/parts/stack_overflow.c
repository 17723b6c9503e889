/* Recurses until its stack runs out: below the part stack lie other Blocks of the guest
 * window and, at the bottom, the guard page. */
#include "hostile.h"

static uint32_t dive(volatile uint32_t *prev, uint32_t depth) {
    volatile uint32_t pad[64];
    for (int i = 0; i < 64; ++i) pad[i] = depth;
    if (depth == 0xFFFFFFFFu) return 0; /* never: 4 GiB of stack */
    return dive(pad, depth + 1) + prev[0];
}

void part_main(const StartFrame *f, uint32_t *cell) {
    static volatile uint32_t start;
    dive(&start, 0);
    hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY(part_main);
