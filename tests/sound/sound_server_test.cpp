// The player's own outputs end to end through a private PulseAudio daemon and a private
// PipeWire: the module's sound reaches the sink, and the position handed to the part follows it.
#include <gtest/gtest.h>

#include "sync_run.h"

namespace {

using namespace sync_bench;

struct SoundServer : testing::TestWithParam<ServerKind> {
    PrivateServer server;
    Render render;
    void SetUp() override {
        ASSERT_TRUE(startServer(server, GetParam(), kRate));
        ASSERT_TRUE(
            renderModule(KORVANEL_TEST_MODULES_DIR "/music.s3m", kRate, 10, kWhiteOrder, kWhiteRow, render));
        ASSERT_GT(render.rowFrame, 0);
    }
    void TearDown() override { stopServer(server); }
};

TEST_P(SoundServer, EachOutputPlaysTheMusicAndThePartSeesItsRowsComeRound) {
    std::vector<Path> paths = {{"pulse", {}, "pulse", false}, {"ALSA via pulse", {}, "alsa", false}};
    // PipeWire's own output, and the player's choice when PipeWire answers.
    if (GetParam() == ServerKind::pipewire)
        paths.insert(paths.end(),
                     {{"pipewire", {}, "pipewire", false}, {"the default", {"SDL_AUDIODRIVER"}, "", false}});
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        RunResult r = measure(KORVANEL_PROGRAM, path, 256, server, KORVANEL_SYNC_DIR "/sync_music.s3m.krv",
                              render);
        // ok: the part turned white on its row, and that row's sound was found in what the
        // sink played, near the moment the picture came.
        EXPECT_TRUE(r.ok) << r.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServer, testing::Values(ServerKind::pulse, ServerKind::pipewire),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return std::string(serverName(info.param));
                         });

}  // namespace
