// Every saved fuzz finding (fuzz/regressions/TARGET/*) and every kept seed (fuzz/seeds/TARGET/*)
// goes through its target's code again, in the normal build: none may crash or leak a Block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "../../fuzz/targets.h"

namespace {

struct Target {
    const char* name;
    int (*input)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"archive", fuzz::archiveInput}, {"unpack", fuzz::unpackInput}, {"image", fuzz::imageInput},
    {"picture", fuzz::pictureInput}, {"run", fuzz::runInput},
};

void PrintTo(const Target& t, std::ostream* out) { *out << t.name; }

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SavedInputsRunCleanly) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (const char* kind : {"regressions", "seeds"}) {
        fs::path dir = fs::path(KORVANEL_SOURCE_DIR) / "fuzz" / kind / GetParam().name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& f : fs::directory_iterator(dir)) {
            if (!f.is_regular_file() || f.path().filename().string()[0] == '.') continue;
            std::ifstream in(f.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            SCOPED_TRACE(f.path().string());
            EXPECT_EQ(GetParam().input(bytes.data(), bytes.size()), 0);
            ++replayed;
        }
    }
    // An empty or moved folder would otherwise pass without testing anything.
    EXPECT_GT(replayed, 0) << "no saved input for the " << GetParam().name << " target";
    RecordProperty("replayed", replayed);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
