#pragma once
// Test modules, an offline render of a module's row timeline, and a kit brought up with
// silent output into a fresh TMP directory.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/clock.h"
#include "platform/guest/guest_memory.h"
#include "sound/kit_state.h"
#include "sound/music.h"
#include "support/debug_log_capture.h"

namespace sound_test {

struct TestModule {
    const char* file;
    int32_t restartOrder;  // where the song goes on after its end
};

inline const TestModule kModules[] = {
    {"high-score.mod", 0},
    {"cerror-bomberclone_numero_2.xm", 1},
    {"music.s3m", 0},
    {"the_big_march_in_space.it", 5},
};

inline std::string modulePath(const std::string& file) {
    return std::string(KORVANEL_TEST_MODULES_DIR) + "/" + file;
}

inline std::vector<uint8_t> moduleBytes(const std::string& file) {
    std::ifstream in(modulePath(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where each row starts, rendered without the kit at the kit's rate, first pass only.
struct RowStart {
    double seconds;
    int32_t order, row;
};

inline std::vector<RowStart> rowTimeline(const std::string& file, int32_t rate, double seconds) {
    std::vector<uint8_t> bytes = moduleBytes(file);
    openmpt_module* mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<RowStart> rows;
    if (!mod) return rows;
    std::vector<float> buf(16 * 2);
    int64_t frame = 0;
    while (frame < int64_t(seconds * rate)) {
        int32_t order = openmpt_module_get_current_order(mod);
        int32_t row = openmpt_module_get_current_row(mod);
        if (rows.empty() || rows.back().order != order || rows.back().row != row)
            rows.push_back({double(frame) / rate, order, row});
        if (openmpt_module_read_interleaved_float_stereo(mod, rate, 16, buf.data()) == 0) break;
        frame += 16;
    }
    openmpt_module_destroy(mod);
    return rows;
}

// The time span [start, end) of a row in the timeline, or {-1, -1}.
inline std::pair<double, double> rowSpan(const std::vector<RowStart>& rows, uint32_t order, uint32_t row) {
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (uint32_t(rows[i].order) == order && uint32_t(rows[i].row) == row)
            return {rows[i].seconds, rows[i + 1].seconds};
    return {-1, -1};
}

inline double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The kit brought up as a run does it, silent unless asked otherwise.
struct KitFixture : testing::Test {
    testing_support::DebugLogCapture log;
    std::filesystem::path tmp = log.dir / "tmp";

    void SetUp() override {
        ASSERT_TRUE(guest::init());
        backends::installBackend(backends::desktopBackend);
        guest::store(guest::kMusicPosition, uint16_t(0));
        std::filesystem::create_directory(tmp);
        setenv("TMP", tmp.c_str(), 1);
        sound::kitConfig = sound::KitConfig{};
        sound::soundStartup();
    }
    void TearDown() override {
        sound::stopMusic();
        sound::soundClose();
        sound::soundReady = false;
        unsetenv("TMP");
    }
    void initKit(bool silent = true) {
        sound::soundSetOption(sound::kOptionForceNoSound, silent ? 1 : 0);
        ASSERT_TRUE(sound::soundInit());
        sound::soundReady = true;
    }
    size_t filesIn(const std::filesystem::path& dir) const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("KRV", 0) == 0) ++n;
        return n;
    }
    sound::PlayStatus status(sound::PlayHandle h) const {
        sound::PlayStatus s{};
        sound::soundGetStatus(h, &s);
        return s;
    }
    // The player's frame count, read as the player writes it: under the render lock.
    uint64_t renderedFrames() const {
        std::lock_guard<std::mutex> lock(sound::kit::state.renderLock);
        return sound::kit::state.renderedFrames;
    }
    // Renders as the player would, without waiting for real time.
    void renderSeconds(double seconds) {
        std::vector<float> buf(1024 * 2);
        int64_t frames = int64_t(seconds * sound::kit::state.rate);
        for (int64_t done = 0; done < frames; done += 1024)
            sound::kit::mix(buf.data(), 1024, platform::nowNs(), 0);
    }
};

}  // namespace sound_test
