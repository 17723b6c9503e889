/* Floods the debug log through both gates that log on every call: memory requests that
 * can't be had and presents of a frame buffer outside the window, far past any log's limit. */
#include "hostile.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    kp_info(cell)->frameBuffer = (uint16_t *)0xFFFFFF00u;
    for (int i = 0; i < 300000; ++i) {
        kp_alloc(f, 1u << 30);
        kp_present(f);
    }
}
KP_DEFINE_ENTRY(part_main);
