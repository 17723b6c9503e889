/*
 * Checks that the manual page and the program's option table name the same long options in the
 * same order. One helper pulls the names out of the page's source, the other reads them from the
 * table, and the two lists are compared whole, so a missing, extra or misplaced entry fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line_options.h"

namespace {

// The long options the manual's OPTIONS section names in its tags (the line after .TP),
// in order; what the explanations mention does not count.
std::vector<std::string> manualOptions(const std::string& page) {
    std::istringstream in(page);
    std::vector<std::string> names;
    std::string line;
    bool inOptions = false, tag = false;
    // The page writes each hyphen as \-, so \-\-max\-frames is captured as max\-frames and turned
    // into max-frames below.
    const std::regex longOption(R"(\\-\\-((?:[a-z0-9]|\\-)+))");
    while (std::getline(in, line)) {
        if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
        if (inOptions && tag)
            for (std::sregex_iterator m(line.begin(), line.end(), longOption), end; m != end; ++m)
                names.push_back(std::regex_replace((*m)[1].str(), std::regex(R"(\\-)"), "-"));
        // Set after the line has been examined, so it applies to the next line only.
        tag = line == ".TP" || line == ".TQ";
    }
    return names;
}

std::vector<std::string> tableOptions() {
    std::vector<std::string> names;
    for (const shell::CommandLineOption& o : shell::commandLineOptions()) names.push_back(o.name);
    return names;
}

TEST(Manual, ReadsTheTagsOfTheOptionsSectionOnly) {
    const std::string page =
        ".SH OPTIONS\n.TP\n.B \\-\\-run\nPlay, see \\-\\-not\\-a\\-tag.\n"
        ".TP\n.BR \\-\\-max\\-frames \" N\\fR, \" \\-\\-max\\-seconds \" S\"\nAfter N.\n"
        ".SH EXAMPLES\n.TP\n.B \\-\\-elsewhere\n";
    EXPECT_EQ(manualOptions(page), (std::vector<std::string>{"run", "max-frames", "max-seconds"}));
}

TEST(Manual, ListsTheOptionsOfTheTableInItsOrder) {
    std::ifstream file(KORVANEL_SOURCE_DIR "/man/korvanel.1");
    ASSERT_TRUE(file) << "man/korvanel.1";
    std::stringstream page;
    page << file.rdbuf();
    EXPECT_EQ(manualOptions(page.str()), tableOptions())
        << "an option in the table of shell/command_line_options.cpp needs its entry in man/korvanel.1, "
           "at the same place, and the other way round";
}

}  // namespace
