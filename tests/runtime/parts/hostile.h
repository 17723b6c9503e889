/* One fault per variant; a part that gets past its fault allocates a page so the log shows it. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    kp_idle(f);
#if FAULT == 1
    *(volatile uint32_t *)0 = 0xDEAD;
#elif FAULT == 2
    ((void (*)(void))0x00000010)();
#elif FAULT == 3
    __asm__ volatile("ud2");
#elif FAULT == 4
    volatile uint32_t zero = 0;
    volatile uint32_t x = 100 / zero;
    (void)x;
#elif FAULT == 5
    for (;;) __asm__ volatile("" ::: "memory");
#endif
    kp_alloc(f, 1000000);
}
KP_DEFINE_ENTRY(part_main);
