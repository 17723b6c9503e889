/* Draws the real-window test's pattern and presents it until the run is ended: red and
   white squares of 8 pixels above row 100, blue and green ones below. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    HostInfoBlock *info = kp_info(cell);
    const uint16_t colours[4] = {kp_rgb(info, 255, 0, 0), kp_rgb(info, 255, 255, 255),
                                 kp_rgb(info, 0, 0, 255), kp_rgb(info, 0, 255, 0)};
    for (uint32_t y = 0; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x)
            row[x] = colours[(y < 100 ? 0 : 2) + (((x >> 3) + (y >> 3)) & 1)];
    }
    for (;;) {
        kp_present(f);
        kp_wait_ticks(f, kp_ticks(f) + 2);
    }
}
KP_DEFINE_ENTRY(part_main);
