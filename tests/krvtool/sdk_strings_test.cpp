// The SDK's memcpy, memmove and memset as the C standard defines them, at every alignment and
// overlap, checked in a 32-bit process of their own (sdk/strings_check.c).
#include <gtest/gtest.h>

#include "support/run_program.h"

namespace {

TEST(KrvtoolSdkStrings, CopyMoveAndFillAsTheCLibraryDoes) {
    testing_support::ProgramResult r = testing_support::runProgram({SDK_STRINGS_CHECK});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" passed, 0 failed"), std::string::npos) << r.output;
}

}  // namespace
