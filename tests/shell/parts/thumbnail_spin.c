/* Never presents and never calls a gate: only the player can end it. */
#include "korvanel_part.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)f;
    (void)cell;
    for (volatile int i = 0;; ++i) {
    }
}
KP_DEFINE_ENTRY(part_main);
