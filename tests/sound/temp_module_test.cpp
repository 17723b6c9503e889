// The temporary module file: fresh "KRV<n>" names, owner-only, never over an existing file.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "sound/temp_module.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;

// These tests write module bytes to temporary files and check the name, permissions and contents,
// then the choice of directory when TMP cannot be used. They call the file functions directly and
// never initialise the kit; the fixture supplies a fresh TMP directory and clears the variable
// afterwards.
struct TempModuleTest : KitFixture {};

// A file that cannot be opened reads as an empty string, which fails the comparisons below.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TempModuleTest, FreshOwnerOnlyNameInTmp) {
    const std::string data = "module bytes";
    // Files that are there already must be neither chosen nor touched.
    for (int n = 1; n <= 3; ++n) std::ofstream(tmp / ("KRV" + std::to_string(n))) << "keep";
    std::string a = sound::writeTempModule(reinterpret_cast<const uint8_t*>(data.data()),
                                           uint32_t(data.size()));
    // The same bytes are written while the first file still exists, so the second must get a name
    // of its own.
    std::string b = sound::writeTempModule(reinterpret_cast<const uint8_t*>(data.data()),
                                           uint32_t(data.size()));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        std::filesystem::path p(name);
        EXPECT_EQ(p.parent_path(), tmp);
        std::string file = p.filename().string();
        // The size check demands at least one digit; all_of is true for an empty range and would
        // accept a bare "KRV".
        EXPECT_TRUE(file.size() > 3 && file.rfind("KRV", 0) == 0 &&
                    std::all_of(file.begin() + 3, file.end(), [](char ch) { return std::isdigit(ch); }))
            << name;
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(contentOf(name), data);
    }
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(contentOf((tmp / ("KRV" + std::to_string(n))).string()), "keep");
    sound::discardTemp(a);
    EXPECT_TRUE(a.empty());
    sound::discardTemp(b);
    // Five files less the two discarded leaves the three that were there before.
    EXPECT_EQ(filesIn(tmp), 3u);
}

TEST_F(TempModuleTest, DriveCWhenTmpIsNoDirectory) {
    // In order: TMP unset, empty, a path that does not exist, and a path that names a regular
    // file. All of them must fall back to log.dir.
    struct Case {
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
