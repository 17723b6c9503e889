/* Writes over its whole StartFrame and returns through it: the far return takes a
 * selector that is no code segment. */
#include "hostile.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    volatile uint8_t *p = (volatile uint8_t *)f;
    for (int i = 0; i < (int)sizeof(StartFrame); ++i) p[i] = 0xA5;
    (void)cell;
}
KP_DEFINE_ENTRY(part_main);
