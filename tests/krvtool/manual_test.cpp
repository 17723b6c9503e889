// krvtool's manual page names the flags parts are built with, as cmake/PartFlags.cmake has
// them: a flag added there and not in the manual fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "part_flags.h"

namespace {

// The page's text with the escapes of roff that its flags use undone.
std::string manualText() {
    std::ifstream file(KORVANEL_SOURCE_DIR "/man/krvtool.1");
    std::stringstream page;
    page << file.rdbuf();
    std::string text;
    const std::string raw = page.str();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 2, "\\-") == 0) {
            text += '-';
            ++i;
        } else {
            text += raw[i] == '\n' ? ' ' : raw[i];
        }
    }
    return " " + text + " ";
}

TEST(KrvtoolManual, NamesEveryFlagAPartIsBuiltWith) {
    const std::string text = manualText();
    ASSERT_NE(text.find("THE SDK'S FLAGS"), std::string::npos);
    for (const char* flag : kPartCompileFlags)
        EXPECT_NE(text.find(std::string(" ") + flag + " "), std::string::npos) << flag;
    for (const char* flag : kPartLinkFlags)
        EXPECT_NE(text.find(std::string(" ") + flag + " "), std::string::npos) << flag;
}

}  // namespace
