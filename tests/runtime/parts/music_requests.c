/* The music gate's requests from a part: a module that is no module still answers "QMX1",
   and no music plays after it. The final allocation says every check held. */
#include "probe.h"

static const uint8_t not_a_module[64] = {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd'};

void part_main(const StartFrame *f, uint32_t *cell) {
    (void)cell;
    CHECK(f, kp_music(f, KP_QMX1, not_a_module, sizeof not_a_module) == KP_QMX1);
    CHECK(f, kp_music_position(f) == 0);
    CHECK(f, kp_music(f, 0x51000000, 0, 0) == 0x51000000);
    kp_alloc(f, 1);
}
KP_DEFINE_ENTRY(part_main);
