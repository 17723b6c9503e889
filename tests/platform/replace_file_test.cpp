// A file written whole or not at all, as the thumbnailer writes its output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/replace_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Counts only the direct entries of the directory, folders included, so a temporary file left
// beside the output shows up as one too many.
struct ReplaceFile : testing::Test {
    testing_support::TempDir scratch{"korvanel-replace"};
    // Initialised from scratch, so it has to be declared after it.
    fs::path dir = scratch.path;
    size_t filesInDir() const {
        return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

// Closes the descriptor whether or not the write succeeded, and reports success only when all five
// bytes went out.
bool writeHello(int fd) {
    const bool ok = write(fd, "hello", 5) == 5;
    close(fd);
    return ok;
}

TEST_F(ReplaceFile, WritesANewFileAndReplacesAnOldOne) {
    const fs::path path = dir / "out.png";
    std::string why;
    // Round 0 finds no file at the path, round 1 finds the one round 0 wrote.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(platform::replaceFile(path.string(), writeHello, why)) << why;
        EXPECT_EQ(testing_support::readFile(path), "hello");
        EXPECT_EQ(filesInDir(), 1u);  // nothing of the writing left beside it
    }
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoNewOne) {
    const fs::path path = dir / "out.png";
    std::ofstream(path) << "old";
    std::string why;
    // The callback writes all of its data and only then reports failure, so the old content must
    // survive even a complete new file.
    EXPECT_FALSE(platform::replaceFile(
        path.string(), [](int fd) { return writeHello(fd) && false; }, why));
    EXPECT_EQ(testing_support::readFile(path), "old");
    EXPECT_EQ(filesInDir(), 1u);
    EXPECT_NE(why.find(path.string()), std::string::npos) << why;
}

TEST_F(ReplaceFile, ALinkIsReplacedAndWhatItPointsAtKept) {
    const fs::path target = dir / "target.txt", link = dir / "out.png";
    std::ofstream(target) << "precious";
    fs::create_symlink(target, link);
    std::string why;
    ASSERT_TRUE(platform::replaceFile(link.string(), writeHello, why)) << why;
    // is_symlink looks at the link itself while reading would follow it, so this check tells a
    // replaced link from one written through.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(testing_support::readFile(link), "hello");
    EXPECT_EQ(testing_support::readFile(target), "precious");
}

TEST_F(ReplaceFile, AFolderInTheWayOrNoFolderAtAllFails) {
    fs::create_directory(dir / "taken");
    fs::create_directory(dir / "taken" / "inside");  // a folder that isn't empty can't be replaced
    std::string why;
    // In turn: a folder with something in it, a file whose parent folder doesn't exist, and a path
    // that ends in a slash and names no file.
    for (const fs::path& path : {dir / "taken", dir / "missing" / "out.png", fs::path(dir.string() + "/")}) {
        EXPECT_FALSE(platform::replaceFile(path.string(), writeHello, why)) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    // The one entry is "taken"; "inside" lies a level deeper and isn't counted.
    EXPECT_EQ(filesInDir(), 1u);
}

}  // namespace
