/* Fills the frame with magenta and presents it until the user ends the run. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    HostInfoBlock *info = kp_info(cell);
    for (;;) {
        uint16_t colour = kp_rgb(info, 255, 0, 255);
        for (uint32_t y = 0; y < info->height; ++y) {
            uint16_t *row = (uint16_t *)((uint8_t *)info->frameBuffer + y * info->pitch);
            for (uint32_t x = 0; x < info->width; ++x) row[x] = colour;
        }
        kp_present(f);
    }
}
KP_DEFINE_ENTRY(part_main);
