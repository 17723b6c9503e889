/* Overflows its stack in strides wider than a page, writing one word per stride, so that
 * it steps over the guard page onto the fixed page with the control block below it. */
#include "hostile.h"

static uint32_t dive(uint32_t depth) {
    volatile uint32_t pad[1100]; /* 4400 bytes: more than a page per frame */
    pad[0] = 0xDEADBEEF;
    if (depth == 0xFFFFFFFFu) return 0; /* never */
    return dive(depth + 1) + pad[0];
}

void part_main(const StartFrame *f, uint32_t *cell) {
    dive(0);
    hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY(part_main);
