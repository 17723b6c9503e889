/* Hands the music gate "QMX1" with one address range (RANGE) that is not its memory, or
 * is no module: nothing outside may be read, and the request still answers "QMX1". */
#include "hostile.h"

static const uint8_t notAModule[64] = {'E', 'x', 't', 'e', 'n', 'd', 'e', 'd'};

void part_main(const StartFrame *f, uint32_t *cell) {
    uint32_t address = (uint32_t)notAModule, count = sizeof notAModule;
#if RANGE == 1 /* null */
    address = 0;
    count = 16;
#elif RANGE == 2 /* below the guest window */
    address = 0x1000;
    count = 0x10000;
#elif RANGE == 3 /* across the window's end */
    address = 0x7FFFFFF0u;
    count = 0x100;
#elif RANGE == 4 /* wrapping past 4 GiB */
    address = 0xFFFFFFF0u;
    count = 0x20;
#elif RANGE == 5 /* a real start, an impossible count */
    count = 0xFFFFFFFFu;
#elif RANGE == 6
    count = 0x7FFFFFFFu;
#elif RANGE == 7 /* nothing at all */
    count = 0;
#endif           /* 8: inside its memory, but no module */
    if (kp_music(f, KP_QMX1, (const void *)address, count) != KP_QMX1) hostile_got_through(f, cell);
    if (kp_music_position(f) > 65536) hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY(part_main);
