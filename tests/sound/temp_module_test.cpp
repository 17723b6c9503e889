// The temporary module file: owner-only, nameless while the kit reads it, and what players
// killed in a load left behind swept at start.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <algorithm>
#include <cctype>

#include "sound/temp_module.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;

struct TempModuleTest : KitFixture {};

// A path that cannot be opened gives an empty string, not an error, so a missing file simply
// compares unequal to any expected text.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TempModuleTest, TheFileHasNoNameWhileTheKitReadsItAndGoesWithItsDescriptor) {
    const std::string data = "module bytes";
    // Files that are there already must be neither chosen nor touched.
    for (int n = 1; n <= 3; ++n) std::ofstream(tmp / ("KRV" + std::to_string(n))) << "keep";
    // Both modules are held at once, so the second must find a path of its own while the first is
    // still in use.
    sound::TempModule a = sound::writeTempModule(reinterpret_cast<const uint8_t*>(data.data()),
                                                 uint32_t(data.size()));
    sound::TempModule b = sound::writeTempModule(reinterpret_cast<const uint8_t*>(data.data()),
                                                 uint32_t(data.size()));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a.path, b.path);
    // A player killed now leaves nothing: the directory holds only what was there.
    EXPECT_EQ(filesIn(tmp), 3u);
    // The path still leads to the open file although no directory entry is left, which is why stat
    // succeeds and yet reports a link count of 0.
    for (const sound::TempModule* m : {&a, &b}) {
        struct stat st {};
        ASSERT_EQ(stat(m->path.c_str(), &st), 0) << m->path;
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_nlink, 0u);
        EXPECT_EQ(contentOf(m->path), data);  // as the kit opens it
    }
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(contentOf((tmp / ("KRV" + std::to_string(n))).string()), "keep");
    // Copied first, because a is empty once discardTemp returns and the old path could no longer
    // be tried.
    const std::string aPath = a.path;
    sound::discardTemp(a);
    EXPECT_TRUE(a.empty());
    // An empty result passes as well: contentOf gives that when the path no longer opens.
    EXPECT_NE(contentOf(aPath), data);
    sound::discardTemp(b);
    EXPECT_EQ(filesIn(tmp), 3u);
}

// A file goes only if it is a regular file, its name is KRV followed by digits alone, and it is
// old. The cases each break one of these rules, save the two that are swept. KRV4294967296 is one
// past the largest 32-bit number, so the digits must not be held to that range.
TEST_F(TempModuleTest, TheSweepRemovesOnlyStaleTemporaryModulesOfTheUsersOwn) {
    const std::filesystem::path victim = log.dir / "victim";
    std::ofstream(victim) << "keep";
    struct Case {
        const char* name;
        enum { File, Link, Directory } kind;
        bool old;
        bool swept;
    } cases[] = {
        {"KRV17", Case::File, true, true},       {"KRV4294967296", Case::File, true, true},
        {"KRV18", Case::File, false, false},  // a live player's, a microsecond before it loses its name
        {"KRV", Case::File, true, false},        {"KRV19.mod", Case::File, true, false},
        {"notes", Case::File, true, false},      {"KRV20", Case::Link, true, false},
        {"KRV21", Case::Directory, true, false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path p = tmp / c.name;
        if (c.kind == Case::File) std::ofstream(p) << "module";
        if (c.kind == Case::Link) std::filesystem::create_symlink(victim, p);
        if (c.kind == Case::Directory) std::filesystem::create_directory(p);
        if (c.old) {
            // The access time is left alone and the modification time set an hour back. Not
            // following links matters for KRV20: otherwise the victim would be aged and the link
            // stay fresh, and it would be spared for its age, not its kind.
            const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << c.name;
        }
    }
    // The count must match the cases marked swept, so a new swept case changes it too.
    EXPECT_EQ(sound::sweepTempModules(), 2);
    // symlink_status looks at the link itself; a plain exists would answer for the victim.
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(tmp / c.name)), !c.swept) << c.name;
    EXPECT_EQ(contentOf(victim.string()), "keep");
}

TEST_F(TempModuleTest, DriveCWhenTmpIsNoDirectory) {
    struct Case {
        // Null unsets TMP, which is a different case from setting it to an empty string.
        const char* tmpValue;
    } cases[] = {{nullptr}, {""}, {"/nonexistent/korvanel"}, {"/etc/hostname"}};
    for (const Case& c : cases) {
        if (c.tmpValue)
            setenv("TMP", c.tmpValue, 1);
        else
            unsetenv("TMP");
        EXPECT_EQ(sound::tempModuleDir(), log.dir.string()) << (c.tmpValue ? c.tmpValue : "(unset)");
    }
}

}  // namespace
