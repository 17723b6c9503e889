// What the player says of parts that go wrong, built as an author builds them: the kit
// installed under a prefix, parts and archives made with its CMake package in a directory
// of their own, played headless by the installed player. Each report must name the fault,
// the function, the file and the line; a part's own "crash report" must not be believed;
// a debug file of another build must not be used; the status tells a script what happened.
#include <chrono>
#include <regex>

#include "krvtool_files.h"
#include "support/media_file.h"

namespace {

using namespace krvtool_test;

const fs::path kSources = KORVANEL_SOURCE_DIR "/tests/krvtool/parts/reports";

// The line of a source that carries the comment "at: NAME".
int markedLine(const std::string& source, const std::string& name) {
    std::istringstream in(readFile(kSources / source));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find("at: " + name + " */") != std::string::npos) return number;
    ADD_FAILURE() << "no line marked " << name << " in " << source;
    return -1;
}

// The prefix and the build are made once for all the tests, which run as processes of their
// own and side by side: the first to take the lock makes them, the others find them made
// (cmake redoes nothing then).
struct Built : testing::Test {
    static inline const fs::path root = TEST_FIXTURE_DIR "/reports";
    static inline const fs::path prefix = root / "prefix", build = root / "build";
    static inline TempDir* dir = nullptr;  // drive C: and whatever a test makes of its own
    static void SetUpTestSuite() {
        dir = new TempDir;
        fs::create_directories(root);
        const std::string steps = "cmake --install " + shellWord(KORVANEL_BINARY_DIR) + " --prefix " +
                                  shellWord(prefix) + " >/dev/null && cmake -S " + shellWord(kSources) +
                                  " -B " + shellWord(build) + " -DCMAKE_PREFIX_PATH=" + shellWord(prefix) +
                                  " >/dev/null && cmake --build " + shellWord(build) + " -j 2";
        Result made = runCommand("flock " + shellWord(root / "lock") + " sh -c " + shellWord(steps));
        ASSERT_EQ(made.status, 0) << made.out;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // The installed player on one archive of the build; its status and what it said on stderr.
    static Result play(const std::string& archive, const std::string& options = "") {
        return runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                          shellWord(prefix / "bin/korvanel") + " --run --headless --drive-c " +
                          shellWord(dir->path) + " " + options + " " +
                          shellWord(archive.find('/') == std::string::npos ? build / (archive + ".krv")
                                                                           : fs::path(archive)) +
                          " 2>&1");
    }
};

TEST_F(Built, EachFaultIsReportedAtItsFunctionFileAndLine) {
    struct Case {
        const char* part;
        const char* fault;     // what the report says the fault was
        const char* function;  // where it happened
        bool lineKnown;        // the faulting instruction lies on one marked line
        const char* caller;    // the function the report names as the caller
    };
    const Case cases[] = {
        {"write_null", "the fault: write to address 00000000", "draw_frame", true, "scene"},
        {"read_low", "the fault: read from address 00000010", "draw_frame", true, "scene"},
        {"execute_unmapped", "the fault: execute at address 00001234", nullptr, false, "draw_frame"},
        {"illegal", "the fault: illegal instruction", "draw_frame", true, "scene"},
        {"divide", "the fault: divide error", "draw_frame", true, "scene"},
        {"breakpoint", "the fault: breakpoint", "draw_frame", true, "scene"},
        {"overflow", "the fault: stack overflow", "recurse", false, "recurse"},
        {"system_call", "the fault: forbidden system call 20", "draw_frame", true, "scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        Result r = play(c.part);
        EXPECT_EQ(r.status, 4) << r.out;
        EXPECT_NE(r.out.find("korvanel: part crashed: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("the part: entry 1 (popped at script byte 2); " + std::string(c.fault)),
                  std::string::npos)
            << r.out;
        if (c.function) {
            const std::string at = std::string(": ") + c.function + " (faults.c:";
            const size_t found = r.out.find("korvanel:   at image offset 0x");
            ASSERT_NE(found, std::string::npos) << r.out;
            const std::string line = r.out.substr(found, r.out.find('\n', found) - found);
            EXPECT_NE(line.find(at), std::string::npos) << line;
            if (c.lineKnown) {
                EXPECT_NE(line.find(at + std::to_string(markedLine("faults.c", c.part)) + ")"),
                          std::string::npos)
                    << line;
            }
        } else {
            EXPECT_NE(r.out.find("korvanel:   at EIP 00001234, outside the part's image"), std::string::npos)
                << r.out;
        }
        // The call that led there, on its own line.
        const std::string caller = std::string(": ") + c.caller + " (faults.c:";
        EXPECT_TRUE(
            std::regex_search(r.out, std::regex("korvanel:   called from image offset 0x[0-9a-f]+" +
                                                std::regex_replace(caller, std::regex("[()]"), "\\$&"))))
            << r.out;
        if (std::string(c.part) == "execute_unmapped") {
            EXPECT_NE(r.out.find(caller + std::to_string(markedLine("faults.c", c.part)) + ")"),
                      std::string::npos)
                << r.out;
        }
    }
}

TEST_F(Built, AForgedCrashReportIsNamedAForgery) {
    Result r = play("forge", "--max-seconds 1");
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("korvanel: part crashed: forged crash report"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("wrote a crash report of its own into the control block; it did not fault"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("deadbeef"), std::string::npos) << r.out;
}

TEST_F(Built, AHangIsToldWithWhereThePartSpinsAndEscStillEndsIt) {
    Result r = play("hang", "--max-seconds 3");
    EXPECT_EQ(r.status, 4) << r.out;  // ended while it hung
    const std::string told =
        "korvanel: part entry 1 (popped at script byte 2) has made no gate call for 2 s; it runs in "
        "spin_forever (hang.c:" +
        std::to_string(markedLine("hang.c", "hang")) + ")";
    EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
    // Once: the next report would come 10 s later.
    EXPECT_EQ(r.out.find("has made no gate call", r.out.find(told) + told.size()), std::string::npos)
        << r.out;
}

TEST_F(Built, ARecordingEndsAtAHungPartAfterTenSecondsOfWallTime) {
    const fs::path video = dir->path / "hang.mkv";
    const auto start = std::chrono::steady_clock::now();
    Result r = play("hang", "--record " + shellWord(video) + " --size native --max-seconds 60");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("has made no gate call for 10 s of wall time: the run ends here"), std::string::npos)
        << r.out;
    EXPECT_LT(seconds, 40) << r.out;
    // The frame the part drew before it hung is in a complete file.
    const record_test::MediaFile m = record_test::readMedia(video.string());
    ASSERT_TRUE(m.opened);
    EXPECT_FALSE(m.decodeErrors);
    EXPECT_GE(m.frameSums.size(), 1u);
}

TEST_F(Built, AStaleDebugFileIsNotUsed) {
    // A part packed in a directory of its own, then rebuilt with other code without packing
    // it again: the archive's image is the old one, the ELF beside it the new one's.
    const fs::path work = dir->path / "stale";
    fs::create_directories(work);
    const std::string krvtool = shellWord(prefix / "bin/krvtool");
    const std::string part = krvtool + " part " + shellWord(kSources / "faults.c") + " -o " +
                             shellWord(work / "p.img") + " -- -DFAULT=write_null";
    ASSERT_EQ(runCommand(part).status, 0);
    writeText(work / "p.manifest", "title Stale\nentry 1 image p.img\nexe 1\npop\n");
    ASSERT_EQ(
        runCommand(krvtool + " pack " + shellWord(work / "p.manifest") + " -o " + shellWord(work / "p.krv"))
            .status,
        0);
    Result fresh = play((work / "p.krv").string());
    ASSERT_NE(fresh.out.find(" draw_frame (faults.c:"), std::string::npos) << fresh.out;

    ASSERT_EQ(runCommand(part + " -O0").status, 0);
    Result stale = play((work / "p.krv").string());
    EXPECT_EQ(stale.status, 4) << stale.out;
    EXPECT_EQ(stale.out.find("(faults.c:"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("debug file not used: " + (work / "p.elf").string() +
                             ": made for another build of the part"),
              std::string::npos)
        << stale.out;
    // Named with --symbols, the same file is refused as well.
    Result named = play((work / "p.krv").string(), "--symbols " + shellWord(work / "p.elf"));
    EXPECT_EQ(named.out.find("(faults.c:"), std::string::npos) << named.out;
}

// A debug file cut short, for the right image: said so, and the report goes on without it.
TEST_F(Built, ADamagedDebugFileIsToldAndNotUsed) {
    const fs::path work = dir->path / "damaged";
    fs::create_directories(work);
    fs::copy_file(build / "write_null.krv", work / "p.krv");  // without the index beside it
    std::string elf = readFile(build / "write_null.elf");
    writeText(work / "cut.elf", elf.substr(0, elf.size() / 3));
    std::istringstream index(readFile(build / "write_null.krv.symbols"));
    std::string line, hash;
    while (std::getline(index, line))
        if (!line.empty() && line[0] != '#' && line.find(' ') == 16) hash = line.substr(0, 16);
    ASSERT_EQ(hash.size(), 16u);
    writeText(work / "cut.symbols", "korvanel-debug-index 1\n" + hash + " cut.elf\n");
    Result r = play((work / "p.krv").string(), "--symbols " + shellWord(work / "cut.symbols"));
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("korvanel:   at image offset 0x"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("debug file not used: " + (work / "cut.elf").string() + ": "), std::string::npos)
        << r.out;
}

TEST_F(Built, APartThatPlaysExitsZeroAndTheKitKeepsTheImageUnchangedByDebugInformation) {
    Result r = play("clean");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("korvanel: part"), std::string::npos) << r.out;
    // Without -g the image is the same, byte for byte: the debug information is only in the ELF.
    const fs::path plain = dir->path / "plain.img";
    Result made = runCommand(shellWord(prefix / "bin/krvtool") + " part " + shellWord(kSources / "clean.c") +
                             " -o " + shellWord(plain) + " -- -g0");
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_EQ(readFile(plain), readFile(build / "clean.img"));
    EXPECT_GT(fs::file_size(build / "clean.elf"), fs::file_size(dir->path / "plain.elf"));
}

}  // namespace
