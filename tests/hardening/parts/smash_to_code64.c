/* Returns through its StartFrame to the 64-bit code selector, landing on its own bytes:
 * 64-bit code that asks for fork. */
#include "hostile.h"

/* mov $57, %eax; syscall; ud2 */
static const uint8_t code64[] = {0xB8, 57, 0, 0, 0, 0x0F, 0x05, 0x0F, 0x0B};

void part_main(const StartFrame *f, uint32_t *cell) {
    StartFrame *w = (StartFrame *)f;
    w->returnOffset = (uint32_t)code64;
    w->returnSelector = 0x33;
    (void)cell;
}
KP_DEFINE_ENTRY(part_main);
