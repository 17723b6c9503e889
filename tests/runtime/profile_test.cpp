// --profile on a part built to spend nearly all its time in one function: the report names
// that function and its line first, with most of the samples, and the folded stacks hold it
// under the part's own entry function.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "support/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Profile : testing::Test {
    testing_support::TempDir temp{"korvanel-profile"};
    const fs::path& dir = temp.path;
};

TEST_F(Profile, NamesTheHotFunctionFirst) {
    const fs::path report = dir / "profile.txt";
    const auto run = testing_support::runProgram({KORVANEL_BINARY_DIR "/src/korvanel", "--run", "--headless",
                                                  "--profile", report.string(),
                                                  TEST_FIXTURE_DIR "/hot_function.krv"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("profile written to"), std::string::npos) << run.output;
    const std::string text = testing_support::readFile(report);
    // The part runs for two seconds: about 2000 samples, fewer on a loaded machine.
    long samples = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "Profile of %*s %ld samples", &samples), 1) << text;
    EXPECT_GT(samples, 200) << text;
    // The first line of the table is the hot loop's, at its line in the source, with most of them.
    const size_t table = text.find("share  samples  where\n");
    ASSERT_NE(table, std::string::npos) << text;
    const std::string first = text.substr(table + 22, text.find('\n', table + 22) - table - 22);
    EXPECT_NE(first.find("hot_loop (hot_function.c:"), std::string::npos) << text;
    double share = 0;
    ASSERT_EQ(std::sscanf(first.c_str(), "%lf", &share), 1) << first;
    // The rest is the part's waits in its gate calls, which a loaded machine makes longer.
    EXPECT_GT(share, 50.0) << text;

    const std::string folded = testing_support::readFile(dir / "profile.txt.folded");
    EXPECT_NE(folded.find(";part_main;hot_loop "), std::string::npos) << folded;
    EXPECT_EQ(folded.rfind("entry-1;", 0), 0u) << folded;
    EXPECT_EQ(text.find("outside the image"), std::string::npos)
        << "the gates' page is the part's waiting: " << text;
}

// The kernel's sampler where it may, else (or when told to) the player stops the part to
// sample it: either way the hot function is named first, and the debug log says which ran.
struct Sampler {
    const char* choice;  // KORVANEL_PROFILE_SAMPLER
    const char* logged;
};
struct BothSamplers : Profile, testing::WithParamInterface<Sampler> {};

TEST_P(BothSamplers, NameTheHotFunction) {
    const fs::path report = dir / "profile.txt";
    fs::create_directory(dir / "c");
    const auto run = testing_support::runProgram(
        {KORVANEL_BINARY_DIR "/src/korvanel", "--run", "--headless", "--max-seconds", "1", "--debug-log",
         "--drive-c", (dir / "c").string(), "--profile", report.string(),
         TEST_FIXTURE_DIR "/hot_function.krv"},
        {{"KORVANEL_PROFILE_SAMPLER",
          GetParam().choice ? std::optional<std::string>(GetParam().choice) : std::nullopt}});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = testing_support::readFile(dir / "c" / "debug.txt");
    EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
    const std::string text = testing_support::readFile(report);
    long samples = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "Profile of %*s %ld samples", &samples), 1) << text;
    EXPECT_GT(samples, 100) << text;
    const size_t table = text.find("share  samples  where\n");
    ASSERT_NE(table, std::string::npos) << text;
    const std::string first = text.substr(table + 22, text.find('\n', table + 22) - table - 22);
    EXPECT_NE(first.find("hot_loop (hot_function.c:"), std::string::npos) << text;
    EXPECT_NE(testing_support::readFile(dir / "profile.txt.folded").find(";part_main;hot_loop "),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Profile, BothSamplers,
                         testing::Values(Sampler{nullptr, "Profile: the kernel samples the part"},
                                         Sampler{"stop", "Profile: the player stops the part"}));

// Without its debug files (the archive alone, elsewhere) the report is by offset in the image.
TEST_F(Profile, WithoutDebugInformationTheReportIsByImageOffset) {
    fs::copy_file(TEST_FIXTURE_DIR "/hot_function.krv", dir / "alone.krv");
    const fs::path report = dir / "profile.txt";
    const auto run = testing_support::runProgram({KORVANEL_BINARY_DIR "/src/korvanel", "--run", "--headless",
                                                  "--max-seconds", "0.5", "--profile", report.string(),
                                                  (dir / "alone.krv").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string text = testing_support::readFile(report);
    const size_t table = text.find("share  samples  where\n");
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_NE(text.find("  +0x", table), std::string::npos) << text;
    EXPECT_EQ(text.find("hot_loop"), std::string::npos) << text;
}

TEST_F(Profile, AFileThatCantBeWrittenIsSaid) {
    const auto run = testing_support::runProgram(
        {KORVANEL_BINARY_DIR "/src/korvanel", "--run", "--headless", "--max-seconds", "0.3", "--profile",
         (dir / "missing" / "profile.txt").string(), TEST_FIXTURE_DIR "/hot_function.krv"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("can't write the profile"), std::string::npos) << run.output;
}

}  // namespace
