/* Black until the music reaches WHITE_ORDER / WHITE_ROW, white from then on; the part ends
 * two seconds after it turned white, or after twenty seconds without music getting there. */
#include "korvanel_part.h"

#ifndef WHITE_ORDER
#define WHITE_ORDER 1
#endif
#ifndef WHITE_ROW
#define WHITE_ROW 0
#endif

static void fill(HostInfoBlock *info, uint16_t colour) {
    for (uint32_t y = 0; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x) row[x] = colour;
    }
}

void part_main(const StartFrame *f, uint32_t *cell) {
    HostInfoBlock *info = kp_info(cell);
    const uint32_t target = WHITE_ORDER * 256 + WHITE_ROW;
    kp_idle(f);  /* the counter is brought up to date at the first gate call */
    int32_t start = kp_ticks(f), whiteSince = 0;
    int white = 0;
    for (;;) {
        const volatile uint8_t *p = f->musicPosition;
        if (!white && (uint32_t)p[0] * 256 + p[1] >= target) {
            white = 1;
            whiteSince = kp_ticks(f);
        }
        fill(info, white ? 0xFFFF : 0);
        kp_present(f);
        if (white && kp_ticks(f) - whiteSince > 2 * 70) return;
        if (!white && kp_ticks(f) - start > 20 * 70) return;
    }
}
KP_DEFINE_ENTRY(part_main);
