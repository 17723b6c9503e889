/* Returns into the memory gate's stub instead of to the host: the stub runs with no far
 * call behind it, and its own far return then takes whatever lies above. */
#include "hostile.h"

void part_main(const StartFrame *f, uint32_t *cell) {
    StartFrame *w = (StartFrame *)f;
    uint32_t gate = w->memoryGate.offset;
    w->returnOffset = gate;
    w->memoryGate.offset = 0x12345678;
    w->presentGate.offset = 0;
    (void)cell;
}
KP_DEFINE_ENTRY(part_main);
