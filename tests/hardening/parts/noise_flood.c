/* Noise, presented as fast as the player takes it: frames that no encoder can shrink, for
 * the outputs whose size a part sets. */
#include "hostile.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    uint32_t state = 0x12345678u;
    for (;;) {
        HostInfoBlock *info = kp_info(cell);
        for (uint32_t y = 0; y < info->height; ++y)
            for (uint32_t x = 0; x < info->width; ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                info->frameBuffer[y * (info->pitch / 2) + x] = (uint16_t)state;
            }
        kp_present(f);
    }
}
KP_DEFINE_ENTRY(part_main);
