/* The soak's busier part: arena memory, a module of its own through "QMX1", the music
 * position, two frames. */
#include "hostile.h"

extern const uint8_t soak_module[];
extern const uint8_t soak_module_end[];

void part_main(const StartFrame *f, uint32_t *cell) {
    for (int i = 0; i < 3; ++i) {
        uint8_t *p = kp_alloc(f, 50000);
        if (p) p[49999] = (uint8_t)i;
    }
    kp_play_module(f, soak_module, (uint32_t)(soak_module_end - soak_module));
    kp_music_position(f);
    hostile_present(f, cell, 0, 128);
    hostile_present(f, cell, 128, 128);
}
KP_DEFINE_ENTRY(part_main);
