/* Three black frames, as a fade-in starts, then red over blue, presented until the run ends. */
#include "korvanel_part.h"

static void fill(const HostInfoBlock *info, uint32_t fromRow, uint32_t toRow, uint16_t colour) {
    for (uint32_t y = fromRow; y < toRow; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x) row[x] = colour;
    }
}

void part_main(const StartFrame *f, uint32_t *cell) {
    HostInfoBlock *info = kp_info(cell);
    for (int i = 0; i < 3; ++i) {
        fill(info, 0, info->height, 0);
        kp_present(f);
    }
    for (;;) {
        fill(info, 0, info->height / 2, kp_rgb(info, 255, 0, 0));
        fill(info, info->height / 2, info->height, kp_rgb(info, 0, 0, 255));
        kp_present(f);
    }
}
KP_DEFINE_ENTRY(part_main);
