// The tick within the row being heard, in recorded time: the overlay's "TICK", which must
// count 0 up to the row's speed less one on every row, and start again at each new row.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fast_forward/fast_forward.h"
#include "sound_fixture.h"

namespace {

struct RowTicks : sound_test::KitFixture {
    void TearDown() override {
        sound_test::KitFixture::TearDown();
        fast_forward::end();
    }
};

TEST_F(RowTicks, CountUpThroughEachRowAndStartAgainAtTheNext) {
    for (const sound_test::TestModule& m : sound_test::kModules) {
        SCOPED_TRACE(m.file);
        fast_forward::begin();  // the kit renders as recorded time moves, a millisecond a look
        initKit(false);
        sound::ModuleHandle module = sound::soundLoadModule(sound_test::modulePath(m.file).c_str());
        ASSERT_NE(module, nullptr);
        const sound::PlayHandle play = sound::soundPlayModule(module, 1);
        sound::soundStartBackground(70);
        const uint32_t from = platform::timeGetTime();
        uint32_t lastRow = ~0u, lastOrder = ~0u;
        int lastTick = -1, rows = 0, highest = 0;
        while (platform::timeGetTime() - from < 4000) {
            const sound::PlayStatus s = status(play);
            const int tick = sound::soundGetTick(play);
            ASSERT_GE(tick, 0);
            if (s.row != lastRow || s.position != lastOrder) {
                rows++;
                lastRow = s.row;
                lastOrder = s.position;
                EXPECT_LE(tick, 1) << "a row starts at its first tick";
            } else {
                EXPECT_GE(tick, lastTick) << "the tick went back within a row";
            }
            const int speed = openmpt_module_get_current_speed(sound::kit::findPlay(play)->module->mod);
            EXPECT_LT(tick, std::max(speed, 1)) << "beyond the row's ticks";
            highest = std::max(highest, tick);
            lastTick = tick;
        }
        EXPECT_GT(rows, 10);
        EXPECT_GE(highest, 2) << "the tick never moved";
        sound::soundStopBackground();
        sound::soundClose();
        fast_forward::end();
    }
}

}  // namespace
