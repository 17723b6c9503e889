/* Hands the music gate "QMX1" address ranges outside its memory: nothing may be read,
 * and the request still answers with its own code. */
#include "hostile.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    static const uint8_t notAModule[64] = {'E', 'x', 't', 'e', 'n', 'd', 'e', 'd'};
    const struct {
        uint32_t address, count;
    } ranges[] = {
        {0, 16},                             /* null */
        {0x1000, 0x10000},                   /* below the guest window */
        {0x7FFFFFF0u, 0x100},                /* across the window's end */
        {0xFFFFFFF0u, 0x20},                 /* wraps past 4 GiB */
        {(uint32_t)notAModule, 0xFFFFFFFFu}, /* a real start, an impossible count */
        {(uint32_t)notAModule, 0x7FFFFFFFu},
        {(uint32_t)notAModule, 0},                 /* nothing */
        {(uint32_t)notAModule, sizeof notAModule}, /* inside, but no module */
    };
    int bad = 0;
    for (unsigned i = 0; i < sizeof ranges / sizeof ranges[0]; ++i)
        if (kp_music(f, KP_QMX1, (const void *)ranges[i].address, ranges[i].count) != KP_QMX1) bad = 1;
    if (bad) hostile_got_through(f, cell);
}
KP_DEFINE_ENTRY(part_main);
