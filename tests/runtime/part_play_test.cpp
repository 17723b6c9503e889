// Code parts played by the real program: what they check from inside, what the debug log
// says line for line, and that a part that misbehaves harms nothing and the next one runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// What is left of a run once its directory is gone: the exit code, or 128 plus the signal number
// if a signal ended it, the raw debug log, and the path of each regular file other than that log.
struct Play {
    int status = -1;
    std::string log;
    std::vector<std::string> strayFiles;
};

using testing_support::readFile;

// korvanel --run --headless --debug-log --drive-c DIR [extra...] ARCHIVE, in an empty
// working directory; a minute is the last resort.
Play play(const std::string& archive, std::vector<std::string> extra = {}) {
    // mkdtemp writes the directory's name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/korvanel-runtime-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "cwd");
    fs::create_directories(dir / "c");
    std::vector<std::string> args = {KORVANEL_BINARY_DIR "/src/korvanel",
                                     "--run",
                                     "--headless",
                                     "--debug-log",
                                     "--drive-c",
                                     (dir / "c").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // A name with a leading slash is taken as a path; another is a fixture, so "lifo" becomes
    // TEST_FIXTURE_DIR/lifo.krv. The archive comes after the options, and the name must not be
    // empty.
    args.push_back(archive.front() == '/' ? archive : std::string(TEST_FIXTURE_DIR) + "/" + archive + ".krv");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until execv
    // has used them; execv needs the null at the end.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string cwd = (dir / "cwd").string();
    pid_t pid = fork();
    // The child leaves by _exit when chdir or execv fails, so it does not run on into the test
    // program's own code or flush its buffers. The parent then sees status 127.
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Play result;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // WNOHANG makes waitpid give 0 while the child still runs, so the loop looks every 10 ms. Past
    // the deadline the child is killed, and the second, blocking waitpid collects it and fills
    // status: SIGKILL is 9, so the result is 137.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.log = readFile(dir / "c" / "debug.txt");
    // Looks through both cwd and c, and has to come before remove_all.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path() != dir / "c" / "debug.txt") result.strayFiles.push_back(e.path());
    fs::remove_all(dir);
    return result;
}

// Addresses differ from build to build: "Starting at: %x" and crash addresses read as X. The
// lines of a crash report after "Part crashed" (indented) are left out.
std::string masked(const std::string& log) {
    std::istringstream in(log);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind("  ", 0) == 0) continue;
        // The offset where the address begins, or 0 for a line without one. "Starting at: " has 13
        // characters; in a crash line the address follows the last " at ", so "Part crashed:
        // division by zero at 1a2b" becomes "Part crashed: division by zero at X".
        size_t at = line.rfind("Starting at: ") == 0    ? 13
                    : line.rfind("Part crashed: ") == 0 ? line.rfind(" at ") + 4
                                                        : 0;
        // Only a non-empty rest made up wholly of lower-case hex digits is masked, so a malformed
        // address still shows up in the comparison.
        if (at && at < line.size() && line.find_first_not_of("0123456789abcdef", at) == std::string::npos)
            line = line.substr(0, at) + "X";
        // getline reaches the end of the input only on a last line without a newline; none is
        // added then, so a missing final newline is not hidden.
        out += line + (in.eof() ? "" : "\n");
    }
    return out;
}

// Expected at the head of the log in each test here that gets as far as playback.
const char kRunStart[] =
    "Doing window and DirectDraw setup...\n"
    "Checking hires 800*600.\n"
    "Checking hires 640*480.\n"
    "Initialising screen...\n"
    "Midas initialised.\n"
    "Starting exe playback...\n";

// The load of a small image: its log line, the two scratch pieces of the unpacking, the unpack.
std::string loaded(int entry) {
    // The free figures are the whole arena less one and then two pages: 13631488 - 4096 =
    // 13627392, then 13623296. They are the same for each entry, so a load must find the arena
    // empty again after an earlier part or load.
    return "Loading exe: " + std::to_string(entry) + "\n" +
           "Allocating 4096 bytes. Free: 13627392\n"
           "Allocating 4096 bytes. Free: 13623296\n"
           "Decompressing...\n";
}

// index is the item's place on the stack, counted from 0, not its entry number: with entries 1 and
// 2 both loaded, entry 2 is popped as index 1.
std::string started(int index) {
    return "Initialising screen...\nPopexe: " + std::to_string(index) + "\nStarting at: X\n";
}

// The log shows both numbers as signed 32-bit values, so a request of 2^31 bytes reads as
// -2147483648 and an overdrawn arena as a negative amount free.
std::string allocating(int64_t rounded, int64_t freeBytes) {
    return "Allocating " + std::to_string(int32_t(rounded)) +
           " bytes. Free: " + std::to_string(int32_t(freeBytes)) + "\n";
}

// 13 MiB, or 3328 pages of 4096 bytes.
constexpr int64_t kArena = 13631488;

// What the mark parts log: one piece of the arena, the first of the part.
std::string markA() { return allocating(4096, kArena - 4096); }
// Twice the size markA expects, so the log tells which of the two parts ran.
std::string markB() { return allocating(8192, kArena - 8192); }

// status: what --run exits with (4 once a part crashed).
void expectClean(const Play& r, int status = 0) {
    // These checks do not stop the test, so the log is still compared when the status is wrong.
    EXPECT_EQ(r.status, status);
    for (const std::string& f : r.strayFiles) ADD_FAILURE() << "a file appeared: " << f;
}

TEST(PartPlay, ContractHoldsFromInside) {
    Play r = play("contract");
    expectClean(r);
    // Only the memory checks allocate; a failed check would log a piece of (line + 1) pages.
    int64_t used = 0;
    std::string pieces;
    // The part's requests for 100, 100, 4096 and 1 bytes. 4096 itself takes two pages, and
    // requests for 0 bytes leave no line.
    for (int64_t size : {4096, 4096, 8192, 4096}) {
        used += size;
        pieces += allocating(size, kArena - used);
    }
    // The request for 0x7FFFFFFF bytes, rounded up to a page. Though refused it still counts as
    // used, so the one-byte request after it is refused as well.
    used += int64_t(1) << 31;
    pieces += allocating(int64_t(1) << 31, kArena - used) + "To much mem allocated! -2147483648\n";
    used += 4096;
    pieces += allocating(4096, kArena - used) + "To much mem allocated! 4096\n";
    // The second part's markA line shows that the overdrawn arena is whole again for the next
    // part.
    EXPECT_EQ(masked(r.log),
              std::string(kRunStart) + loaded(1) + started(0) + pieces + loaded(2) + started(0) + markA());
}

TEST(PartPlay, MusicRequestsAnswerWhateverTheModule) {
    Play r = play("music_requests");
    expectClean(r);
    // The closing request for one byte takes a page, which gives the same line as markA. A failed
    // check would add an allocation line before it.
    EXPECT_EQ(masked(r.log), std::string(kRunStart) + loaded(1) + started(0) +
                                 "Starting Midas audio playback...\n"
                                 "Can't load module: error loading file\n" +
                                 markA());
}

TEST(PartPlay, ItemsRunLastInFirstOut) {
    Play r = play("lifo");
    expectClean(r);
    // Both images are loaded before either is popped, so entry 2 at index 1 runs first.
    EXPECT_EQ(masked(r.log),
              std::string(kRunStart) + loaded(1) + loaded(2) + started(1) + markB() + started(0) + markA());
}

TEST(PartPlay, QuitInsideAGateEndsThePartAndTheRun) {
    Play r = play("quit_in_gate", {"--max-frames", "1"});
    expectClean(r);
    // A part stopped by the quit is no crash, so the exit status stays 0.
    EXPECT_EQ(masked(r.log), std::string(kRunStart) + loaded(1) + started(0) + "Part aborted.\n");
}

TEST(PartPlay, QuitBetweenOperationsStopsTheScript) {
    Play r = play("quit_between", {"--max-frames", "1"});
    expectClean(r);
    // The log must end at the abort: a later load or start would show that the script went on.
    EXPECT_EQ(masked(r.log), std::string(kRunStart) + loaded(1) + started(0) + markB() + "Part aborted.\n");
}

TEST(PartPlay, ScriptEdgesAreSkippedSafely) {
    Play r = play("script_edges");
    expectClean(r);
    // Entry 1 is loaded but not popped, so no start follows it. The bad operations are passed over
    // and the run still exits with 0.
    EXPECT_EQ(masked(r.log), std::string(kRunStart) +
                                 "Script: entry -123 does not exist, operation skipped.\n"
                                 "Script: entry 9 does not exist, operation skipped.\n"
                                 "Item stack empty: nothing to pop.\n" +
                                 loaded(1) + "Script: operation 1 at 7 runs past the end.\n");
}

TEST(PartPlay, MissingArchiveEndsBeforeAnythingIsSetUp) {
    Play r = play("/nonexistent/none.krv");
    EXPECT_EQ(r.status, 1);
    // Compared whole and without kRunStart, since the run must fail before the window and sound
    // setup write their lines.
    EXPECT_EQ(r.log, "Can't open KRV file!\n");
}

// An archive of broken images made here: the layout is the test's own, byte for byte.
std::string packBrokenImages(const fs::path& dir) {
    // Appends the low byte first: 36 becomes 24 00 00 00 in hex.
    auto le32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    // Stub size 15 * 512 + 64, far past the 16 bytes there are.
    std::vector<uint8_t> stubOutside = {'M', 'Z', 0x40, 0, 0x10, 0};
    stubOutside.resize(16, 0);
    // A sound 6-byte stub and header, 8 program bytes, and a fixup of the word at 5..8 of 8.
    std::vector<uint8_t> fixupOutside = {'M', 'Z', 6, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t v : {9u, 0u, 36u, 0u, 8u, 8u, 8u}) le32(fixupOutside, v);
    // The program's bytes are 0 to 7, so a four-byte word at 5 reaches one byte past them.
    fixupOutside.insert(fixupOutside.end(), 8, 0xC3);
    fixupOutside.push_back(0x50);
    // The temporary stream closes at the end of the statement, so the data is on disk before
    // krvtool reads it; the same holds for the two written below.
    std::ofstream(dir / "stub.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(stubOutside.data()), 16);
    std::ofstream(dir / "fixup.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(fixupOutside.data()), std::streamsize(fixupOutside.size()));
    // The first pop comes after two images that must not be pushed, so it has to find the stack
    // empty; entry 3 then shows that the script goes on.
    std::ofstream(dir / "bad.manifest") << "title \"Runtime test\"\n"
                                           "entry 1 raw stub.bin\nentry 2 raw fixup.bin\n"
                                           "entry 3 image " TEST_FIXTURE_DIR
                                           "/mark_a.img\n"
                                           "exe 1\nexe 2\npop\nexe 3\npop\n";
    std::string archive = (dir / "bad.krv").string();
    std::string cmd = std::string(KORVANEL_BINARY_DIR "/tools/krvtool/krvtool pack ") +
                      (dir / "bad.manifest").string() + " -o " + archive + " 2>/dev/null";
    // An empty string tells the caller that packing failed.
    return std::system(cmd.c_str()) == 0 ? archive : "";
}

TEST(PartPlay, BrokenImagesAreSkipped) {
    char pattern[] = "/tmp/korvanel-images-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    std::string archive = packBrokenImages(dir);
    ASSERT_FALSE(archive.empty());
    Play r = play(archive);
    fs::remove_all(dir);
    expectClean(r);
    // Entry 3 starts as index 0, so the skipped images have taken no place on the stack.
    EXPECT_EQ(masked(r.log), std::string(kRunStart) + loaded(1) +
                                 "Bad exe 1: stub size outside the image, skipped.\n" + loaded(2) +
                                 "Bad exe 2: fixup outside the image memory, skipped.\n" +
                                 "Item stack empty: nothing to pop.\n" + loaded(3) + started(0) + markA());
}

// part completes the fixture's name after "fault_". line is matched exactly in the masked log,
// kind only as a piece of the raw one.
struct Fault {
    const char* part;
    const char* line;  // what the log says of it
    const char* kind;  // what the report after it says the fault was
};

// GoogleTest finds this by argument-dependent lookup and prints the part's name instead of the
// struct's bytes.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.part; }

class FaultingPart : public testing::TestWithParam<Fault> {};

TEST_P(FaultingPart, IsLoggedAndTheNextPartRuns) {
    Play r = play(std::string("fault_") + GetParam().part);
    // The exit status stays 4 even though the part after the crash runs to its end.
    expectClean(r, 4);
    EXPECT_EQ(masked(r.log), std::string(kRunStart) + loaded(1) + started(0) + GetParam().line + loaded(2) +
                                 started(0) + markA());
    // Searched in the raw log, because masked drops the indented report lines.
    EXPECT_NE(r.log.find(std::string("; the fault: ") + GetParam().kind), std::string::npos) << r.log;
}

// The part names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultingPart,
    testing::Values(
        Fault{"null_write", "Part crashed: segmentation fault at X\n", "write to address 00000000"},
        Fault{"jump_unmapped", "Part crashed: segmentation fault at X\n", "execute at address "},
        Fault{"invalid_opcode", "Part crashed: illegal instruction at X\n", "illegal instruction"},
        Fault{"divide_zero", "Part crashed: division by zero at X\n", "divide error"}),
    [](const testing::TestParamInfo<Fault>& i) { return std::string(i.param.part); });

TEST(PartPlay, PartThatNeverCallsAGateIsLeftOnQuit) {
    // With no gate call to stop at, the part has to be abandoned from outside after one second. If
    // it were not, play would kill the run after a minute and the status would be 137.
    Play r = play("fault_never_calls_gate", {"--max-seconds", "1"});
    expectClean(r);
    EXPECT_EQ(masked(r.log), std::string(kRunStart) + loaded(1) + started(0) + "Part aborted.\n");
}

}  // namespace
