// --profile's report and folded stacks from samples of known frames.
#include "runtime/profile_report.h"

#include <gtest/gtest.h>

namespace {

using runtime::ProfileFrame;

// Each pair is one stack, innermost frame first, and the number of times it is added as a sample.
runtime::PartProfile tunnelWith(const std::vector<std::pair<std::vector<ProfileFrame>, int>>& samples) {
    runtime::PartProfile part{"part 1 at 40d20000 (tunnel.elf), script position 9", "part-1"};
    for (const auto& [frames, times] : samples)
        for (int i = 0; i < times; ++i) runtime::addSample(part, frames);
    return part;
}

const ProfileFrame kMain{"part_main", "part_main (tunnel.c:80)"};
const ProfileFrame kDraw{"draw", "draw (tunnel.c:42)"};
// Same name as kDraw but another line, so a count by line can be told from a count by name.
const ProfileFrame kDrawOther{"draw", "draw (tunnel.c:43)"};

TEST(ProfileReport, ListsTheInnermostLinesByShareAndStacksOutermostFirst) {
    // This makes 14 addSample calls, but the four with an empty stack are not counted, which
    // leaves 6 + 1 + 3 = 10 as the base of every share.
    const auto part = tunnelWith({{{kDraw, kMain}, 6}, {{kMain}, 1}, {{kDrawOther, kMain}, 3}, {{}, 4}});
    EXPECT_EQ(part.samples, 10u) << "a sample without frames is none";
    const std::string report = runtime::profileReport({part}, "demo.krv", 1000);
    EXPECT_NE(report.find("Profile of demo.krv: 10 samples, about 1000 a second"), std::string::npos)
        << report;
    EXPECT_NE(report.find("part 1 at 40d20000 (tunnel.elf), script position 9: 10 samples, 100.0 % of all"),
              std::string::npos)
        << report;
    const size_t first = report.find(" 60.0 %        6  draw (tunnel.c:42)");
    const size_t second = report.find(" 30.0 %        3  draw (tunnel.c:43)");
    const size_t third = report.find(" 10.0 %        1  part_main (tunnel.c:80)");
    ASSERT_NE(first, std::string::npos) << report;
    ASSERT_NE(second, std::string::npos) << report;
    ASSERT_NE(third, std::string::npos) << report;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);

    // Folded stacks go by name and not by line, so the two draw lines merge into 6 + 3 = 9. The
    // frames are also turned round, with the part's short name first and the innermost frame last.
    EXPECT_EQ(runtime::foldedStacks({part}), "part-1;part_main 1\npart-1;part_main;draw 9\n");
}

TEST(ProfileReport, SharesAreOfAllPartsAndNamesCannotBreakAFoldedLine) {
    // Three samples here and one in b make four in all, hence 75.0 % and 25.0 %; a share within
    // its own part would be 100 % for both.
    auto a = tunnelWith({{{ProfileFrame{"+0x1a4", "+0x1a4"}}, 3}});
    runtime::PartProfile b{"part 2 at 40e00000, script position 12", "part 2;x"};
    runtime::addSample(b, {ProfileFrame{"odd name;here", "odd"}});
    runtime::PartProfile none{"part 3", "part-3"};
    const std::string report = runtime::profileReport({a, b, none}, "d.krv", 1000);
    EXPECT_NE(report.find("3 samples,  75.0 % of all"), std::string::npos) << report;
    EXPECT_NE(report.find("1 samples,  25.0 % of all"), std::string::npos) << report;
    EXPECT_EQ(report.find("part 3"), std::string::npos) << "a part never sampled is left out";
    // In a folded line a semicolon parts the frames and a space comes before the count, so both
    // become underscores inside a part's or a frame's name.
    EXPECT_EQ(runtime::foldedStacks({a, b}), "part-1;+0x1a4 3\npart_2_x;odd_name_here 1\n");
}

}  // namespace
