/* Writes through a null pointer before it shows anything. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)f;
    (void)cell;
    *(volatile uint32_t *)0 = 1;
}
KP_DEFINE_ENTRY(part_main);
