/* The part after a hostile one: it must still run. One green frame. */
#include "hostile.h"

void part_main(const StartFrame *f, uint32_t *cell) { hostile_present(f, cell, 0, 255); }
KP_DEFINE_ENTRY(part_main);
