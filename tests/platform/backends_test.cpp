// The table of backends: a row puts every stand-in in place at once, and a desktop without
// a display falls back on the headless drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/options.h"
#include "platform/win/gdi.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/video_backend.h"
#include "platform/win/windows.h"

namespace {

// Rows are compared by address, so a lookup has to return the shared row itself and not a copy; an
// unknown name gives null.
TEST(BackendTable, NamesItsRowsAndChoosesHeadlessWhenAsked) {
    ASSERT_NE(backends::findBackend("desktop"), nullptr);
    ASSERT_NE(backends::findBackend("headless"), nullptr);
    EXPECT_EQ(backends::findBackend("desktop"), &backends::desktopBackend);
    EXPECT_EQ(backends::findBackend("headless"), &backends::headlessBackend);
    EXPECT_EQ(backends::findBackend("recorder"), &backends::recorderBackend);
    EXPECT_EQ(backends::findBackend("nowhere"), nullptr);
    // The null check is an ASSERT because the line after it reads through the pointer; a missing
    // row ends the test with its name printed.
    for (const char* name : {"pipewire", "pulse", "alsa", "sdl", "silent"}) {
        ASSERT_NE(backends::findAudioOutput(name), nullptr) << name;
        EXPECT_STREQ(backends::findAudioOutput(name)->name, name);
    }
    // The headless row holds the very object the name "silent" finds, so the two ways of reaching
    // it cannot drift apart.
    EXPECT_EQ(backends::findAudioOutput("silent"), backends::headlessBackend.audio);
    EXPECT_EQ(backends::findAudioOutput("oss"), nullptr);
    // The options are global to the process, so the flag goes back to false, which also serves to
    // check the other choice.
    platform::options.headless = true;
    EXPECT_EQ(&backends::chosenBackend(), &backends::headlessBackend);
    platform::options.headless = false;
    EXPECT_EQ(&backends::chosenBackend(), &backends::desktopBackend);
}

// The desktop's output is chosen when the kit first asks: by name, else SDL's when
// SDL_AUDIODRIVER names a driver (the tests' dummy), else the first sound system there.
TEST(DesktopAudio, SdlWhenSdlAudiodriverNamesADriver) {
    // The test sets no variable itself: SDL_AUDIODRIVER has to be in the environment it is run
    // with.
    backends::installBackend(backends::desktopBackend);
    EXPECT_STREQ(platform::audioOutput().name, "sdl");
}

TEST(DesktopAudio, TheOptionNamesTheOutput) {
    // The name is set before the row is installed and the output asked for, and cleared at the end
    // so that later tests in this process choose without it.
    platform::options.audioOutput = "alsa";
    backends::installBackend(backends::desktopBackend);
    EXPECT_STREQ(platform::audioOutput().name, "alsa");
    platform::options.audioOutput.clear();
}

// Linux keeps one directory per thread of the process under /proc/self/task, so counting the
// entries counts the threads, the caller included.
size_t threadsRunning() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Asking whether PulseAudio is there, when it is not, leaves no main loop thread behind to
// run beside the output chosen instead; asked again, it starts one anew and says the same.
TEST(DesktopAudio, PulseAskedWithNoServerLeavesNoThreadRunning) {
    const char* had = std::getenv("PULSE_SERVER");
    // The value is copied before setenv, which may invalidate the pointer getenv returned. From
    // then on the pointer only tells a variable that was unset from one that was empty, so that
    // the end can restore either.
    const std::string saved = had ? had : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/korvanel-test/native", 1);
    // Other threads may already run in this process, so the count is compared with this one and
    // not with 1.
    const size_t before = threadsRunning();
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_FALSE(backends::findAudioOutput("pulse")->available()) << ask;
        EXPECT_EQ(threadsRunning(), before) << ask;
    }
    if (had)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

// Looks for the text anywhere in a line of /proc/self/maps, so neither the library's directory nor
// a suffix after its name matters.
bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// Without a PipeWire socket there is no PipeWire to ask: its module (and libpipewire with
// it) is not loaded, on a desktop that runs PulseAudio alone.
TEST(DesktopAudio, PipeWireWithoutItsSocketIsNotThereAndNotLoaded) {
    const char* had = std::getenv("PIPEWIRE_REMOTE");
    const std::string saved = had ? had : "";
    setenv("PIPEWIRE_REMOTE", "/nonexistent/korvanel-test/pipewire-0", 1);
    EXPECT_FALSE(backends::findAudioOutput("pipewire")->available());
    EXPECT_TRUE(backends::findAudioOutput("pipewire")->devices().empty());
    // Asked after both calls, so neither available() nor devices() may have loaded the module.
    EXPECT_FALSE(mapped("libkorvanel-pipewire"));
    if (had)
        setenv("PIPEWIRE_REMOTE", saved.c_str(), 1);
    else
        unsetenv("PIPEWIRE_REMOTE");
}

std::vector<std::string> used;

// Five seconds and 123 nanoseconds: in whole milliseconds that is 5000, the odd 123 being dropped.
int64_t fixedNow() { return 5'000'000'123; }
const platform::Clock fixedClock{fixedNow};

// The members are given by position: the directory question, write, release, sweep. None touches
// the disk, so a path that does not exist and null data will do.
const platform::TempFiles recordingFiles{[](const std::string&) { return true; },
                                         [](const std::string& dir, const uint8_t*, uint32_t, bool (*)()) {
                                             used.push_back("write " + dir);
                                             return platform::TempWrite{platform::TempWrite::Written, "", 7};
                                         },
                                         [](int fd) { used.push_back("release " + std::to_string(fd)); },
                                         [](const std::string& dir) {
                                             used.push_back("sweep " + dir);
                                             return 0;
                                         }};

// The entry is logged in decimal, so 0x1234 appears as "part 4660". No part is run.
sandbox::PartResult recordingRunner(const sandbox::PartEntry& entry, const sandbox::Callbacks&) {
    used.push_back("part " + std::to_string(entry.entry));
    return {sandbox::PartEnd::Returned, "", 0};
}

TEST(BackendTable, ARowReplacesEveryStandInAtOnceAndTheNextRowPutsThemBack) {
    // Starts from a copy of the headless row and leaves the shared one unchanged. What is not
    // replaced here stays headless, which is why the output is still "silent" below.
    backends::Backend row = backends::headlessBackend;
    row.clock = &fixedClock;
    row.tempFiles = &recordingFiles;
    row.runPart = recordingRunner;
    backends::installBackend(row);
    EXPECT_EQ(platform::nowNs(), 5'000'000'123);
    EXPECT_EQ(platform::timeGetTime(), 5000u);
    platform::tempFiles().write("/nowhere", nullptr, 0, nullptr);
    platform::tempFiles().release(7);
    platform::tempFiles().sweep("/nowhere");
    sandbox::runPart({0x1234, 0}, {});
    EXPECT_EQ(used, (std::vector<std::string>{"write /nowhere", "release 7", "sweep /nowhere", "part 4660"}));
    EXPECT_STREQ(platform::audioOutput().name, "silent");

    backends::installBackend(backends::headlessBackend);
    EXPECT_NE(platform::nowNs(), 5'000'000'123);
    EXPECT_TRUE(platform::tempFiles().isDirectory("/"));
    EXPECT_FALSE(platform::tempFiles().isDirectory("/nonexistent/korvanel"));
    used.clear();
    // The helper process refuses a stack below every Block without starting anything.
    EXPECT_EQ(sandbox::runPart({0x1234, 0}, {}).what, "invalid part stack");
    EXPECT_TRUE(used.empty());
}

// Takes messages off the queue until it is empty, for any window and any message number. They are
// not dispatched, so this loop hands none to a window procedure.
std::vector<win::MSG> drain() {
    std::vector<win::MSG> got;
    win::MSG m{};
    while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) got.push_back(m);
    return got;
}

TEST(DesktopBackend, WithoutADisplayItShowsNothingAsHeadlessDoes) {
    // SDL is given a driver name it does not have, so video fails to start even on a machine with
    // a display.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    backends::installBackend(backends::desktopBackend);
    // The capture has to begin before startVideo, which writes its reason to stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(win::startVideo());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("korvanel: no display ("), std::string::npos);
    // Programs still get a screen size to work with though no video was started.
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1024);
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = win::DefWindowProcA;
    wc.lpszClassName = "KORVANEL";
    // The class is registered before the window is created, because CreateWindowExA finds it by
    // this name.
    win::RegisterClassA(&wc);
    win::HWND w = win::CreateWindowExA(0, "KORVANEL", "t", 0, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                       nullptr);
    win::ShowWindow(w, win::SW_SHOW);
    std::vector<win::MSG> got = drain();
    // Showing the window queues exactly one message, the activation with wParam 1. The size is
    // asserted because the lines below index the first element.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, win::WM_ACTIVATEAPP);
    EXPECT_EQ(got[0].wParam, 1u);
    win::DestroyWindow(w);
}

TEST(DesktopBackend, WithoutADisplayItsDialogsAreTheHeadlessOnes) {
    // GTK can reach a display through X11 or Wayland, so both variables have to go.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    backends::installBackend(backends::desktopBackend);
    testing::internal::CaptureStderr();
    // The call returns IDOK with nobody to press a button. The box goes to stderr as title, colon
    // and text, after the line saying why GTK was not used.
    EXPECT_EQ(win::MessageBoxA(nullptr, "It went wrong.\n", "Korvanel Error", win::MB_OK), win::IDOK);
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("korvanel: GTK cannot open a display"), std::string::npos) << told;
    EXPECT_NE(told.find("Korvanel Error: It went wrong.\n"), std::string::npos) << told;
}

}  // namespace
