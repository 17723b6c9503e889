// The debug log: lines appended unchanged, at most 99 characters each, and a run's log
// cut short with one last line before it passes its limit.
#include <gtest/gtest.h>

#include <string>

#include "base/debug_log.h"
#include "support/debug_log_capture.h"

namespace {

using testing_support::DebugLogCapture;

TEST(DebugLog, LinesAreAppendedUnchangedAndCutAt99Characters) {
    DebugLogCapture log;
    base::debugLog("Loading exe: %i", 3);
    // The line break is a call of its own because debugLog adds none.
    base::debugLog("\n");
    base::debugLog("%s", std::string(150, 'x').c_str());
    EXPECT_EQ(log.text(), "Loading exe: 3\n" + std::string(99, 'x'));
}

TEST(DebugLog, AFloodStopsBeforeTheLimitWithOneLastLineAndTheNextRunStartsAfresh) {
    DebugLogCapture log;
    const std::string line = "Allocating 1073745920 bytes. Free: -1060114432\n";
    // Whole lines that fit within the limit. The 1000 further lines written below must leave no
    // trace.
    const long fitting = base::kDebugLogLimit / long(line.size());
    for (long i = 0; i < fitting + 1000; ++i) base::debugLog("%s", line.c_str());
    // Once the log is cut, even a short line is dropped.
    base::debugLog("Part aborted.\n");
    const std::string text = log.text();
    std::string expected;
    expected.reserve(size_t(fitting) * line.size() + 64);
    for (long i = 0; i < fitting; ++i) expected += line;
    expected += base::kDebugLogCut;
    // EXPECT_TRUE keeps a failure readable: the message shows the last 80 bytes, where EXPECT_EQ
    // would print both logs in full.
    EXPECT_TRUE(text == expected) << "the log holds " << text.size() << " bytes, ending with \""
                                  << text.substr(text.size() > 80 ? text.size() - 80 : 0) << "\"";
    EXPECT_LE(long(text.size()), base::kDebugLogLimit + long(sizeof base::kDebugLogCut));

    // Opening the log again empties it and lifts the cut, so the next run's first line stands
    // alone.
    ASSERT_TRUE(base::debugLogOpen());
    base::debugLog("Doing window and DirectDraw setup...\n");
    EXPECT_EQ(log.text(), "Doing window and DirectDraw setup...\n");
}

}  // namespace
