/* "QMX1" with counts no module reaches: almost the whole guest window, then the largest
 * count the player takes, each from bytes inside the window; then it breathes and returns. */
#include "hostile.h"

#define WINDOW_FIRST_BLOCK 0x40010000u
#define WINDOW_END 0x80000000u

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    kp_play_module(f, (const void *)WINDOW_FIRST_BLOCK, WINDOW_END - WINDOW_FIRST_BLOCK);
    kp_play_module(f, (const void *)WINDOW_FIRST_BLOCK, 64u << 20);
    for (int i = 0; i < 10; ++i) kp_idle(f);
}
KP_DEFINE_ENTRY(part_main);
