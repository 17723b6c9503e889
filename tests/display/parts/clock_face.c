/* Shows the tick counter and the music position as squares a test can read back: row 0
   holds the 32 bits of the counter, row 1 the 16 bits of order and row (order high), each
   a square of 10 pixels, white for 1. Below them the checker pattern of the display tests.
   A frame is presented on every tick until the run is ended. */
#include "korvanel_part.h"

static void square(HostInfoBlock *info, uint32_t bx, uint32_t by, uint16_t colour) {
    for (uint32_t y = by * 10; y < by * 10 + 10; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = bx * 10; x < bx * 10 + 10; ++x) row[x] = colour;
    }
}

void part_main(const StartFrame *f, uint32_t *cell) {
    HostInfoBlock *info = kp_info(cell);
    const uint16_t black = kp_rgb(info, 0, 0, 0), white = kp_rgb(info, 255, 255, 255);
    const uint16_t colours[4] = {kp_rgb(info, 255, 0, 0), white, kp_rgb(info, 0, 0, 255),
                                 kp_rgb(info, 0, 255, 0)};
    for (uint32_t y = 20; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x)
            row[x] = colours[(y < 100 ? 0 : 2) + (((x >> 3) + (y >> 3)) & 1)];
    }
    for (;;) {
        uint32_t ticks = (uint32_t)kp_ticks(f);
        uint32_t position = (uint32_t)f->musicPosition[0] << 8 | f->musicPosition[1];
        for (uint32_t bit = 0; bit < 32; ++bit) square(info, bit, 0, (ticks >> bit) & 1 ? white : black);
        for (uint32_t bit = 0; bit < 16; ++bit) square(info, bit, 1, (position >> bit) & 1 ? white : black);
        kp_present(f);
        kp_wait_ticks(f, (int32_t)ticks + 1);
    }
}
KP_DEFINE_ENTRY(part_main);
