// The composed tunes hold the timing that the script's waits and the parts' ends rely on.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What one tune must hold. The length follows from rows * speed * 2.5 / tempo: main.xm has 7 * 64
// = 448 rows at 6 * 2.5 / 125 = 0.12 s, about 53.8 s, and jingle.xm has 96 rows at about 0.107 s,
// about 10.3 s. Both lie inside their bounds, which are themselves excluded.
struct TuneCase {
    const char* name;
    const char* file;
    int orders, rows, speed, tempo;
    double minSeconds, maxSeconds;
};

// gtest finds this by argument type and prints the file name instead of the struct's raw bytes.
void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.file; }

class Tunes : public testing::TestWithParam<TuneCase> {};

TEST_P(Tunes, HaveTheirOrdersRowsAndTempo) {
    const TuneCase& c = GetParam();
    std::ifstream in(std::string(KORVANEL_BINARY_DIR) + "/demo/" + c.file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that is missing also gives no bytes, so it fails here and not in the module loader.
    ASSERT_FALSE(bytes.empty());
    int error = 0;
    openmpt_module* m = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                           nullptr, nullptr, &error, nullptr, nullptr);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(openmpt_module_get_num_orders(m), c.orders);
    for (int o = 0; o < c.orders; ++o)
        EXPECT_EQ(openmpt_module_get_pattern_num_rows(m, openmpt_module_get_order_pattern(m, o)), c.rows)
            << o;
    EXPECT_EQ(openmpt_module_get_current_speed(m), c.speed);
    EXPECT_EQ(openmpt_module_get_current_tempo(m), c.tempo);
    const double seconds = openmpt_module_get_duration_seconds(m);
    EXPECT_GT(seconds, c.minSeconds);
    EXPECT_LT(seconds, c.maxSeconds);

    // Sound in every second but the last ones, where the final chord dies away.
    std::vector<float> buffer(2 * 8000);
    // Each read goes on where the last one ended: 8000 stereo frames at 8000 Hz are one second.
    // For 53.8 s the loop covers seconds 0 to 50.
    for (int second = 0; second + 2 < int(seconds); ++second) {
        const size_t got = openmpt_module_read_interleaved_float_stereo(m, 8000, 8000, buffer.data());
        ASSERT_EQ(got, 8000u) << second;
        double sum = 0;
        for (float s : buffer) sum += double(s) * s;
        EXPECT_GT(std::sqrt(sum / double(buffer.size())), 0.01) << "silent at second " << second;
    }
    openmpt_module_destroy(m);
}

INSTANTIATE_TEST_SUITE_P(Demo, Tunes,
                         testing::Values(TuneCase{"Main", "main.xm", 7, 64, 6, 125, 50.0, 58.0},
                                         TuneCase{"Jingle", "jingle.xm", 3, 32, 6, 140, 9.0, 11.5}),
                         [](const testing::TestParamInfo<TuneCase>& info) {
                             // This becomes part of the test's name, so it may hold only letters,
                             // digits and underscores, which the file name with its dot would
                             // break.
                             return std::string(info.param.name);
                         });

}  // namespace
