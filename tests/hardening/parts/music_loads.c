/* Music loads without end, each the largest the player takes (64 MiB of the window's zero
 * pages): the player is nearly always writing or reading a temporary module. */
#include "hostile.h"

#define WINDOW_FIRST_BLOCK 0x40010000u

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    for (;;) kp_play_module(f, (const void *)WINDOW_FIRST_BLOCK, 64u << 20);
}
KP_DEFINE_ENTRY(part_main);
