// Runs one after another in one process share the guest window: nothing a part of one
// archive wrote may reach a part of the next, the fixed page included.
#include <fstream>
#include <sstream>

#include "base/debug_log.h"
#include "platform/guest/guest_memory.h"
#include "shell/shell_fixture.h"
#include "shell/startup.h"
#include "support/files.h"

namespace {

using testing_support::readFile;

struct BetweenRuns : shell_test::ShellFixture {};

TEST_F(BetweenRuns, NothingAPartWroteReachesThePartsOfTheNextArchive) {
    shell::startUp();
    base::settings.saveDebugFile = 1;
    setArchivePath(TEST_FIXTURE_DIR "/leave_traces.krv");
    ASSERT_EQ(shell::runOnce(), 0);
    ASSERT_NE(readFile(base::debugLogPath()).find("Popexe: 0\n"), std::string::npos);
    for (uint32_t at = guest::kBase; at < guest::kBase + guest::kPageSize; at += 4) {
        uint32_t word = 1;
        ASSERT_TRUE(guest::load(at, word));
        if (at != guest::kTickCounter) {
            EXPECT_EQ(word, 0u) << std::hex << at;
        }
    }

    setArchivePath(TEST_FIXTURE_DIR "/look_for_traces.krv");
    ASSERT_EQ(shell::runOnce(), 0);
    const std::string log = readFile(base::debugLogPath());
    const size_t started = log.find("Popexe: 0\n");
    ASSERT_NE(started, std::string::npos) << log;
    EXPECT_EQ(log.find("Allocating", started), std::string::npos) << "the part found marks:\n" << log;
}

}  // namespace
