/* One flat grey frame, then the part returns and the script ends. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    HostInfoBlock *info = kp_info(cell);
    for (uint32_t y = 0; y < info->height; ++y) {
        uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
        for (uint32_t x = 0; x < info->width; ++x) row[x] = kp_rgb(info, 128, 128, 128);
    }
    kp_present(f);
}
KP_DEFINE_ENTRY(part_main);
