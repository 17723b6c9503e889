// Music items and the music gate: temporary files, the two modules' rules, suspend and the
// script's music wait.
#include <signal.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "archive_fixture.h"
#include "base/part_memory.h"
#include "runtime/clock.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;
using sound::kit::state;

// These tests start music by the two routes a program has, an item number in an archive or module
// bytes in guest memory, and then look at the play handle, the playing flag, the log and the
// temporary directory. An archive item starts beside what already plays, while bytes from guest
// memory replace the current play. The kit is brought up before music is loaded, and the archive
// with its arena is opened by the helper that most tests call. Teardown goes the other way: music
// and kit first, then archive, then arena.
struct MusicTest : KitFixture {
    std::filesystem::path archivePath = log.dir / "music.krv";

    void TearDown() override {
        KitFixture::TearDown();
        archive::closeArchive();
        // Tests that never open the archive leave the arena base at 0 and have nothing to free.
        // Zeroing it afterwards keeps the next teardown from freeing the same block twice.
        if (base::arenaBase) base::freeBlock(base::arenaBase);
        base::arenaBase = 0;
    }
    // An archive whose entries 1 and 2 hold the first two test modules.
    void openMusicArchive() {
        // The manifest names are looked up in log.dir, so the copies go there. Entry 1 is
        // kModules[1] and entry 2 is kModules[0]: item numbers are not indexes into the table.
        std::filesystem::copy_file(modulePath(kModules[1].file), log.dir / "a.xm");
        std::filesystem::copy_file(modulePath(kModules[0].file), log.dir / "b.mod");
        Manifest m;
        std::string error;
        ASSERT_TRUE(
            parseManifest("title \"Music\"\nentry 1 module a.xm\nentry 2 module b.mod\nmusic 1\nmusic 2\n",
                          log.dir.string(), m, error))
            << error;
        std::vector<uint8_t> file;
        ASSERT_TRUE(buildArchive(m, file, error)) << error;
        archive_test::writeFile(archivePath, file);
        ASSERT_TRUE(archive::openArchive(archivePath.c_str()));
        base::arenaBase = base::allocBlock(uint32_t(base::arenaLimit));
        ASSERT_NE(base::arenaBase, 0u);
        base::arenaReset();
    }
    // The module in a fresh Block of guest memory, as a part would hold it.
    uint32_t inGuest(const std::vector<uint8_t>& bytes) {
        // The result is a guest address, not a host pointer; guest::ptr translates it for the
        // copy. A caller that wants the memory back passes it to freeBlock.
        uint32_t block = base::allocBlock(uint32_t(bytes.size()));
        EXPECT_NE(block, 0u);
        std::memcpy(guest::ptr(block, uint32_t(bytes.size())), bytes.data(), bytes.size());
        return block;
    }
    bool plays(sound::PlayHandle h) const {
        // soundGetStatus returns 1 for a play that is still going and 0 for one that has been
        // stopped or closed.
        sound::PlayStatus s{};
        return sound::soundGetStatus(h, &s) == 1;
    }
    size_t count(const std::string& text) const {
        // The whole log of the test is searched, so lines from earlier loads are counted too and
        // expected numbers add up over a test.
        std::string all = log.text();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(MusicTest, MusicItemPlaysFromMemoryWithItsFileGone) {
    initKit();
    openMusicArchive();
    sound::loadMusicItem(1);
    EXPECT_TRUE(sound::musicPlaying);
    EXPECT_EQ(filesIn(tmp), 0u);
    std::string text = log.text();
    size_t loading = text.find("Loading music file: 1\n");
    ASSERT_NE(loading, std::string::npos);
    // The search starts at the loading line, so the playback line must come after it and not
    // merely be present.
    EXPECT_NE(text.find("Starting Midas audio playback...\n", loading), std::string::npos);
    // The test never calls soundStartBackground itself; for the row to move, loading the item must
    // have set the player going.
    sleepSeconds(0.4);
    EXPECT_GT(status(sound::currentPlayHandle).row, 0u);
}

TEST_F(MusicTest, SecondMusicItemPlaysBesideTheFirst) {
    initKit();
    openMusicArchive();
    sound::loadMusicItem(1);
    sound::PlayHandle first = sound::currentPlayHandle;
    sound::loadMusicItem(2);
    sound::PlayHandle second = sound::currentPlayHandle;
    EXPECT_NE(first, second);
    EXPECT_TRUE(plays(first));
    EXPECT_TRUE(plays(second));
    EXPECT_EQ(state.modules.size(), 2u);
    // The current handle belongs to the second item by now, so stopMusic ends that one and leaves
    // the first playing.
    sound::stopMusic();
    EXPECT_FALSE(sound::musicPlaying);
    EXPECT_FALSE(plays(second));
    EXPECT_TRUE(plays(first));  // untracked, it ends at soundClose
    sound::soundClose();
    EXPECT_FALSE(plays(first));
}

TEST_F(MusicTest, GateLoadReplacesWhatPlays) {
    initKit();
    openMusicArchive();
    sound::loadMusicItem(1);
    sound::PlayHandle item = sound::currentPlayHandle;
    uint32_t block = inGuest(moduleBytes(kModules[3].file));
    sound::playModuleBytes(block, uint32_t(moduleBytes(kModules[3].file).size()));
    EXPECT_TRUE(sound::musicPlaying);
    EXPECT_NE(sound::currentPlayHandle, item);
    EXPECT_FALSE(plays(item));
    EXPECT_TRUE(plays(sound::currentPlayHandle));
    EXPECT_EQ(state.modules.size(), 1u);
    EXPECT_EQ(filesIn(tmp), 0u);
    // One line from the archive item and one from the guest memory load.
    EXPECT_EQ(count("Starting Midas audio playback...\n"), 2u);
    // The clock samples the new module.
    renderSeconds(3);
    // The clock has to be updated before musicOrder and musicRow are read. They are compared as
    // single bytes, so the kit's wider numbers are cut down to match.
    runtime::updateClock();
    sound::PlayStatus s = status(sound::currentPlayHandle);
    EXPECT_EQ(runtime::musicOrder(), uint8_t(s.position));
    EXPECT_EQ(runtime::musicRow(), uint8_t(s.row));
    EXPECT_GT(s.position * 256 + s.row, 0u);
}

TEST_F(MusicTest, GateLoadOutsideTheGuestWindowIsRefused) {
    initKit();
    openMusicArchive();
    sound::loadMusicItem(1);
    sound::PlayHandle item = sound::currentPlayHandle;
    // The ranges fail in different ways: a low address, a start 4 bytes before the window, an end
    // 90 bytes beyond it, and two sums that overflow 32 bits. 0xFFFFFFF0 + 0x20 wraps to 0x10, and
    // kFirstBlock + 0xFFFFFFFF wraps to kFirstBlock - 1, so a check on the wrapped end alone would
    // let them through.
    struct Case {
        uint32_t address, count;
    } cases[] = {{0x10, 100},
                 {guest::kBase - 4, 100},
                 {guest::kBase + guest::kSize - 10, 100},
                 {0xFFFFFFF0u, 0x20},
                 {guest::kFirstBlock, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        sound::playModuleBytes(c.address, c.count);
        // A refused load must be turned away before the current music is stopped, so the earlier
        // handle stays current and keeps playing.
        EXPECT_EQ(sound::currentPlayHandle, item) << std::hex << c.address;
        EXPECT_TRUE(plays(item));
    }
    EXPECT_EQ(count("Music bytes outside part memory"), std::size(cases));
    EXPECT_EQ(filesIn(tmp), 0u);
}

TEST_F(MusicTest, GateLoadOfMoreBytesThanAnyModuleIsRefused) {
    initKit();
    openMusicArchive();
    sound::loadMusicItem(1);
    sound::PlayHandle item = sound::currentPlayHandle;
    // The first size is one byte over the limit. The second reaches from the first block exactly
    // to the end of the window, so the range itself is valid and the size is what gets it refused.
    for (uint32_t bytes : {sound::kMaxModuleBytes + 1, guest::kBase + guest::kSize - guest::kFirstBlock}) {
        sound::playModuleBytes(guest::kFirstBlock, bytes);
        EXPECT_EQ(sound::currentPlayHandle, item);
        EXPECT_TRUE(plays(item));
        EXPECT_EQ(
            count("Music bytes refused: " + std::to_string(bytes) + " bytes, more than any module holds.\n"),
            1u);
    }
    EXPECT_EQ(filesIn(tmp), 0u);
}

// Esc while a large module is written: the write stops at the next piece, the file goes,
// and nothing is loaded; what played is stopped as by any gate load.
TEST_F(MusicTest, GateLoadIsGivenUpWhenAQuitWaitsBetweenPieces) {
    initKit();
    openMusicArchive();
    sound::loadMusicItem(1);
    const uint32_t block = base::allocBlock(16u << 20);
    ASSERT_NE(block, 0u);
    // Being static, the counter can be used by a lambda that captures nothing. It keeps its value
    // between runs in one process, hence the reset below.
    static int asked;
    asked = 0;
    // The first question is answered no and the second yes. A final count of 2 shows that the
    // writer came back to ask again and stopped asking once told to quit.
    sound::playModuleBytes(block, 16u << 20, [] { return ++asked >= 2; });
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(sound::musicPlaying);
    EXPECT_EQ(filesIn(tmp), 0u);
    EXPECT_EQ(count("Starting Midas audio playback...\n"), 1u);  // the music item's only
    EXPECT_EQ(count("Can't"), 0u);
    base::freeBlock(block);
}

// Every path leaves no temporary file behind, and says in the log what went wrong.
TEST_F(MusicTest, TemporaryFileIsGoneInEveryPath) {
    // A null expectLine skips the log check. The playback line is expected from two of the cases,
    // "plays" and "not a module", because it is logged before the kit finds that the bytes cannot
    // be loaded.
    struct Case {
        const char* name;
        bool ready;
        bool garbage;
        const char* tmpDir;    // null: the fixture's
        rlim_t fileSizeLimit;  // 0: none
        bool expectPlaying;
        const char* expectLine;
    } cases[] = {
        {"plays", true, false, nullptr, 0, true, "Starting Midas audio playback...\n"},
        {"not a module", true, true, nullptr, 0, false, "Can't load module: "},
        {"kit not ready", false, false, nullptr, 0, false, nullptr},
        {"unwritable directory", true, false, "/proc/self", 0, false,
         "Can't create temporary module file.\n"},
        {"write fails", true, false, nullptr, 4096, false, "Can't write temporary module file.\n"},
    };
    initKit();
    // By default, a write beyond the file size limit kills the process with this signal. Ignored,
    // it makes the write fail with an error that the code can report.
    signal(SIGXFSZ, SIG_IGN);
    std::vector<uint8_t> module = moduleBytes(kModules[1].file);
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = module;
        if (c.garbage) std::fill(bytes.begin(), bytes.end(), uint8_t(0x5a));
        uint32_t block = inGuest(bytes);
        sound::soundReady = c.ready;
        // Set on every pass, so that the unusable directory of one case does not carry over into
        // the next.
        setenv("TMP", c.tmpDir ? c.tmpDir : tmp.c_str(), 1);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        if (c.fileSizeLimit) {
            rlimit small = old;
            // Lowering the soft limit alone leaves the hard limit in place, which is what allows
            // the old value to be restored without privileges.
            small.rlim_cur = c.fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        sound::playModuleBytes(block, uint32_t(bytes.size()));
        // Restored right after the call, before other code has to write a file longer than 4096
        // bytes.
        setrlimit(RLIMIT_FSIZE, &old);
        base::freeBlock(block);

        EXPECT_EQ(sound::musicPlaying, c.expectPlaying) << c.name;
        EXPECT_EQ(filesIn(tmp), 0u) << c.name;
        // log.dir is looked at as well because the temporary file goes there when TMP is not a
        // usable directory.
        EXPECT_EQ(filesIn(log.dir), 0u) << c.name;
        if (c.expectLine) {
            EXPECT_NE(log.text().find(c.expectLine), std::string::npos) << c.name;
        }
        // Clears the playing flag, so the next case cannot pass or fail on music left over from
        // this one.
        sound::stopMusic();
    }
    // Only the paths that got a file as far as the kit, with the kit ready.
    EXPECT_EQ(count("Starting Midas audio playback...\n"), 2u);
}

TEST_F(MusicTest, SuspendAndResumeOnlyWhileMusicPlays) {
    initKit();
    // Nothing plays yet, so this call must leave the kit running.
    sound::suspendMusic();
    EXPECT_FALSE(state.suspended);
    openMusicArchive();
    sound::loadMusicItem(1);
    sleepSeconds(0.3);
    sound::suspendMusic();
    EXPECT_TRUE(state.suspended);
    sound::PlayStatus held = status(sound::currentPlayHandle);
    uint64_t frames = renderedFrames();
    sleepSeconds(0.3);
    EXPECT_EQ(renderedFrames(), frames);
    EXPECT_EQ(status(sound::currentPlayHandle).row, held.row);
    sound::resumeMusic();
    EXPECT_FALSE(state.suspended);
    sleepSeconds(0.3);
    EXPECT_GT(renderedFrames(), frames);
}

// The script's wait returns once the row is heard, not before.
TEST_F(MusicTest, MusicWaitEndsAtOrPastItsTarget) {
    initKit();
    openMusicArchive();
    std::vector<RowStart> rows = rowTimeline(kModules[1].file, state.rate, 3);
    auto [start, end] = rowSpan(rows, 0, 12);
    // Besides the -1 of a row that was not found, this rejects a start of 0, with which the wait
    // would have nothing to prove.
    ASSERT_GT(start, 0);
    base::appActive = true;  // the pump waits while the program is inactive
    sound::loadMusicItem(1);
    // The wait has no way out but the music; a kit that stops advancing fails here, not at
    // ctest's timeout.
    std::mutex m;
    std::condition_variable cv;
    bool returned = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        // The predicate covers a wake-up without cause and also a wait that ended before this
        // thread got here. It gives false only if the 20 seconds run out with the flag still
        // unset.
        if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return returned; })) {
            std::fprintf(stderr, "the music wait never ended\n");
            // The main thread is stuck in waitForMusic and cannot be unwound, so the process ends
            // at once without running destructors.
            std::_Exit(1);
        }
    });
    auto t0 = std::chrono::steady_clock::now();
    runtime::waitForMusic(0, 12);
    double waited = secondsSince(t0);
    {
        // The flag changes under the lock, so the watchdog cannot check it, miss the change and
        // then sleep through the notification.
        std::lock_guard<std::mutex> lock(m);
        returned = true;
    }
    cv.notify_all();
    // The thread uses the mutex, condition variable and flag by reference, so it must be finished
    // before they go out of scope.
    watchdog.join();
    // A target of order 0 row 12 is 12 in this form; a later row, or any row of a later order,
    // passes too.
    EXPECT_GE(runtime::musicOrder() * 256 + runtime::musicRow(), 12);
    EXPECT_GE(waited, start - 0.03);
    EXPECT_LT(waited, end + 0.1);
}

}  // namespace
