// The SDL2 backend in a real X server: a known frame presented windowed, doubled, at
// --window-scale 2 and full-screen, then a screenshot of the screen compared pixel by pixel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "display/display.h"
#include "display/host_info_block.h"
#include "display/present.h"
#include "platform/backends/backends.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/overlay.h"
#include "platform/screenshot.h"
#include "platform/win/messages.h"
#include "platform/win/windows.h"
#include "support/desktop_on_x.h"
#include "support/png_file.h"
#include "support/xvfb.h"

// Handed to posix_spawn, so the program inherits what setenv changed here, such as
// XDG_PICTURES_DIR.
extern char** environ;

namespace {

struct Rgb {
    int r, g, b;
};

// Top half: red and white squares of 8 pixels; bottom half: blue and green ones.
Rgb expected(int x, int y) {
    // Squares alternate along both axes: (0, 0) is even and red, (8, 0) odd and white. The colours
    // change at y = 100, inside the square row that covers 96 to 103, so that row has two colours
    // in one square.
    const bool odd = ((x / 8) + (y / 8)) % 2;
    if (y < 100) return odd ? Rgb{255, 255, 255} : Rgb{255, 0, 0};
    return odd ? Rgb{0, 255, 0} : Rgb{0, 0, 255};
}

// Packs by dropping low bits. Pure red, 255, becomes 31 and lands at 0x7C00 in 5-5-5 or 0xF800 in
// 5-6-5; green keeps six bits in the second form, 63 << 5 = 0x07E0.
uint16_t encode(Rgb c, bool is555) {
    if (is555) return uint16_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    return uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
}

// A screenshot as three bytes a pixel, top row first. A width of 0 stands for no picture. at()
// checks no bounds, so callers compare the size before they read pixels.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The tolerance takes in the loss of 5-bit channels: 255 stored as 31 and widened by shifting
// comes back as 248, 7 levels off. The pattern's colours differ by 255 in some channel, so they
// can't be confused.
bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

class RealWindow : public testing::Test {
protected:
    void SetUp() override {
        // A missing tool fails the test instead of skipping it, so a machine without the tools
        // can't pass unnoticed.
        if (std::system("command -v Xvfb >/dev/null && command -v xwd >/dev/null && "
                        "command -v convert >/dev/null") != 0)
            FAIL() << "Xvfb, xwd or convert missing (scripts/install-deps.sh installs them)";
        std::string error;
        // The size is read here, after the constructors have run, which lets a derived fixture
        // choose another screen in its constructor.
        ASSERT_TRUE(server_.start(screenWidth_, screenHeight_, &error)) << error;
        display_ = server_.display;
        ASSERT_TRUE(testing_support::startDesktopOn(display_));
        // Set by hand, because the loops below take messages off the queue without dispatching
        // them, so no window procedure gets to set it.
        base::appActive = true;
    }

    void TearDown() override {
        // The display goes first, while the server that it draws to is still there. Options and
        // settings are globals, so they are reset to keep one test's scale or aspect from reaching
        // the next.
        display::closeDisplay();
        server_.stop();
        platform::options = platform::Options{};
        base::settings = base::Settings{};
    }

    // The window has to exist already. is555 has to match the probed format: the windowed tests
    // pass true, the full-screen ones false; with the wrong one the colours come out wrong.
    void show(bool is555) {
        ASSERT_EQ(display::setDisplayMode(320, 200, 16), 1);
        display::probePixelFormat();
        // Fetched after the probe, since a probe replaces the frame buffer and frees the one
        // before.
        auto* p = reinterpret_cast<uint16_t*>(guest::ptr(display::currentFrameBuffer(), 320 * 200 * 2));
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) p[y * 320 + x] = encode(expected(x, y), is555);
        // Let the server map the window before and after the picture goes up.
        for (int i = 0; i < 3; ++i) {
            win::MSG msg;
            // Pumping is what lets the backend handle its window's events; the messages themselves
            // are of no interest here.
            while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            }
            display::presentFrame();
            // Three rounds give the server 450 ms in all to map the window and draw.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }

    Screen screenshot() {
        Screen s;
        // The process id keeps test processes that run side by side from overwriting each other's
        // files.
        const std::string file = "/tmp/korvanel-xvfb-" + std::to_string(getpid()) + ".png";
        // Dumps the root window, so the picture covers the whole screen and window positions count
        // from its corner. The intermediate dump is deleted by the same command.
        const std::string cmd = "xwd -root -silent -display " + display_ + " > " + file +
                                ".xwd && convert xwd:" + file + ".xwd " + file + "; rm -f " + file + ".xwd";
        if (std::system(cmd.c_str()) != 0) return s;
        testing_support::Png png = testing_support::readPng(file);
        s.width = png.width;
        s.height = png.height;
        s.rgb = std::move(png.rgb);
        std::remove(file.c_str());
        return s;
    }

    // Screen pixels of the window at (200, 200) that don't show frame pixel (x / k, y / k);
    // the first one is described in `first`.
    static int windowMismatches(const Screen& s, int k, std::string& first) {
        if (s.width < 200 + 320 * k || s.height < 200 + 200 * k) return -1;
        int wrong = 0;
        for (int y = 0; y < 200 * k; ++y)
            for (int x = 0; x < 320 * k; ++x) {
                Rgb got = s.at(200 + x, 200 + y), want = expected(x / k, y / k);
                if (!near(got, want) && wrong++ == 0)
                    first = "screen " + std::to_string(x) + "," + std::to_string(y) + ": " +
                            std::to_string(got.r) + " " + std::to_string(got.g) + " " + std::to_string(got.b);
            }
        return wrong;
    }

    // 320 x 200 at 4:3 fills 1024 x 768; the middle of every square keeps its colour.
    static int fullscreenMismatches(const Screen& s, std::string& first, int fromSquareRow = 0) {
        if (s.width != 1024 || s.height != 768) return -1;
        int wrong = 0;
        // 200 / 8 makes 25 rows of squares and 320 / 8 makes 40 columns. A caller can skip rows at
        // the top that show something other than the pattern.
        for (int by = fromSquareRow; by < 25; ++by)
            for (int bx = 0; bx < 40; ++bx) {
                // The sample is the middle of the square, away from edges that scaling blends. Row
                // 12 covers 96 to 103, and its middle, 100, is right on the colour change, so it
                // is sampled at 102.
                const int fx = bx * 8 + 4, fy = by * 8 + (by == 12 ? 6 : 4);  // the halves meet at 100
                // Multiplied before dividing, because 768 / 200 alone would round 3.84 down to 3.
                // Frame pixel (4, 4) is looked up at screen pixel (12, 15).
                Rgb got = s.at(fx * 1024 / 320, fy * 768 / 200), want = expected(fx, fy);
                if (!near(got, want) && wrong++ == 0)
                    first = "square " + std::to_string(bx) + "," + std::to_string(by) + ": " +
                            std::to_string(got.r) + " " + std::to_string(got.g) + " " + std::to_string(got.b);
            }
        return wrong;
    }

    void expectWindow(int k) {
        std::string first;
        EXPECT_EQ(windowMismatches(screenshot(), k, first), 0) << first;
    }

    // Plays the end-to-end archive with the real program and compares screenshots until
    // one shows the pattern, for at most a few seconds.
    void expectProgramShows(std::vector<std::string> options, bool fullscreen, int k) {
        // The program's own time limit of 8 seconds ends it even if this test stops before it can
        // send a signal.
        std::vector<std::string> args = {KORVANEL_PROGRAM, "--run", "--max-seconds", "8"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(CHECKER_ARCHIVE);
        std::vector<char*> argv;
        // The pointers refer to the strings in args, so args must not change from here until the
        // program is spawned. The array needs the closing null.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t program = 0;
        ASSERT_EQ(posix_spawn(&program, KORVANEL_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
        int wrong = -1;
        std::string first;
        // The program needs time to open its window, so early mismatches are expected: up to 30
        // tries, 250 ms apart, and the first full match ends the loop.
        for (int i = 0; i < 30 && wrong != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            Screen s = screenshot();
            wrong = fullscreen ? fullscreenMismatches(s, first) : windowMismatches(s, k, first);
        }
        // An EXPECT and not an ASSERT, so that the program is still ended and waited for after a
        // mismatch.
        EXPECT_EQ(wrong, 0) << first;
        kill(program, SIGTERM);
        waitpid(program, nullptr, 0);
    }

    int screenWidth_ = 1024, screenHeight_ = 768;
    testing_support::XvfbServer server_;
    std::string display_;
};

TEST_F(RealWindow, WindowedShowsTheDibTheRightWayUp) {
    base::settings.fullscreen = 0;
    display::createDisplayWindow();
    show(true);
    // The two halves have different colours, so a picture drawn upside down would fail and not
    // just look shifted.
    expectWindow(1);
}

TEST_F(RealWindow, DoubleSizeShowsEveryPixelTwice) {
    base::settings.fullscreen = 0;
    // Has to be set before the window is created. Like a window scale of 2 it gives 640 x 400 on
    // the screen, so both tests compare with k = 2.
    base::settings.doubleSize = 1;
    display::createDisplayWindow();
    show(true);
    expectWindow(2);
}

TEST_F(RealWindow, WindowScaleTwoMakesTheWindowTwiceAsLarge) {
    base::settings.fullscreen = 0;
    platform::options.windowScale = 2;
    display::createDisplayWindow();
    show(true);
    expectWindow(2);
}

// A 320 x 200 window is a stamp on a 1280 x 1024 desktop: unless a scale was chosen it is
// the largest whole multiple that stays within half the desktop's height.
class LargeDesktop : public RealWindow {
protected:
    LargeDesktop() { screenWidth_ = 1280, screenHeight_ = 1024; }
};

TEST_F(LargeDesktop, AWindowWithNoScaleChosenTakesTheLargestWithinHalfTheHeight) {
    for (int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        base::settings.fullscreen = 0;
        platform::options.windowScale = chosen;
        display::state.frameWidth = display::state.frameHeight = 0;
        display::createDisplayWindow();
        show(true);
        expectWindow(chosen ? chosen : 2);
        display::closeDisplay();
    }
}

TEST_F(RealWindow, FullscreenFillsTheScreenInFourByThree) {
    base::settings.fullscreen = 1;
    display::createDisplayWindow();
    ASSERT_TRUE(display::state.displayReady);
    show(false);
    std::string first;
    EXPECT_EQ(fullscreenMismatches(screenshot(), first), 0) << first;
}

TEST_F(RealWindow, SquareAspectKeepsSquarePixelsBetweenBlackBars) {
    platform::options.aspect = platform::Aspect::Square;
    base::settings.fullscreen = 1;
    display::createDisplayWindow();
    show(false);
    Screen s = screenshot();
    ASSERT_EQ(s.height, 768);
    // 320 x 200 square is 1024 x 640, 64 rows of black above and below.
    EXPECT_TRUE(near(s.at(512, 30), Rgb{0, 0, 0}));
    // The picture covers rows 64 to 703, so 30 and 740 are well inside the two bars.
    EXPECT_TRUE(near(s.at(512, 740), Rgb{0, 0, 0}));
    int wrong = 0;
    for (int by = 0; by < 25; ++by)
        for (int bx = 0; bx < 40; ++bx) {
            const int fx = bx * 8 + 4, fy = by * 8 + (by == 12 ? 6 : 4);
            // Both axes now scale by 3.2, and the rows start below the bar: frame row 4 is looked
            // up at 64 + 12 = 76.
            wrong += !near(s.at(fx * 1024 / 320, 64 + fy * 640 / 200), expected(fx, fy));
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RealWindow, TheProgramShowsAPartsFrameInAWindow) { expectProgramShows({}, false, 1); }

TEST_F(RealWindow, TheProgramShowsAPartsFrameDoubled) { expectProgramShows({"--double-size"}, false, 2); }

// The last argument has no effect here, since the full-screen comparison takes no window scale.
TEST_F(RealWindow, TheProgramShowsAPartsFrameFullScreen) { expectProgramShows({"--fullscreen"}, true, 1); }

// The two ways a picture reaches the screen, the renderer's and the CPU's into the window's
// own pixels, on a screen of 1280 x 1024: the same picture, pixel for pixel, within a level of
// rounding (the renderer widens 5-bit channels by truncating, the CPU by repeating the top bits
// as the frame dumps do), and a level more where the last fraction is smoothed. Noise as the
// picture makes a pixel out of place differ by far more.
class ScalerAgreement : public RealWindow {
protected:
    // Constructors run before SetUp, which starts the server with this size.
    ScalerAgreement() { screenWidth_ = 1280, screenHeight_ = 1024; }

    // Pixels that look like noise, so that every blend mixes unlike neighbours.
    static void fillNoise(uint16_t* p, int n) {
        // The fixed seed gives the same noise at each call, which the comparison rests on: both
        // scalers must be handed the same frame. The unsigned product wraps at 32 bits, and the
        // upper 16 are taken as the pixel.
        uint32_t x = 12345;
        for (int i = 0; i < n; ++i) p[i] = uint16_t((x = x * 1103515245u + 12345u) >> 16);
    }

    Screen shownBy(platform::Scaler scaler, int w, int h) {
        display::closeDisplay();
        display::state.frameWidth = display::state.frameHeight = 0;
        platform::options.scaler = scaler;
        display::createDisplayWindow();
        if (display::setDisplayMode(w, h, 16) != 1) return {};
        display::probePixelFormat();
        auto* p = reinterpret_cast<uint16_t*>(guest::ptr(display::currentFrameBuffer(), uint32_t(w * h * 2)));
        if (!p) return {};
        fillNoise(p, w * h);
        for (int i = 0; i < 3; ++i) {
            win::MSG msg;
            while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            }
            display::presentFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return screenshot();
    }
};

TEST_F(ScalerAgreement, TheCpuShowsWhatTheRendererShows) {
    struct Case {
        const char* what;
        bool fullscreen;
        int scale, w, h, tolerance;
    };
    // On 1280 x 1024 a 4:3 picture is 1280 x 960. So 320 x 240 scales by exactly 4 and 640 x 480
    // by 2, while 320 x 200 needs 4.8 in height and 400 x 300 needs 3.2 both ways; those fractions
    // get the wider tolerance.
    const Case cases[] = {
        {"full screen, exactly 4x", true, 1, 320, 240, 1},
        {"full screen, exactly 2x", true, 1, 640, 480, 1},
        {"full screen, 4x then the rest of the height smoothed", true, 1, 320, 200, 2},
        {"full screen, 3x then the rest smoothed both ways", true, 1, 400, 300, 2},
        {"a window at --window-scale 2, from a bottom-up DIB", false, 2, 320, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are set before shownBy, which creates the window from them.
        base::settings.fullscreen = c.fullscreen;
        platform::options.windowScale = c.scale;
        const Screen renderer = shownBy(platform::Scaler::Renderer, c.w, c.h);
        const Screen cpu = shownBy(platform::Scaler::Cpu, c.w, c.h);
        ASSERT_EQ(renderer.width, 1280);
        ASSERT_EQ(cpu.width, 1280);
        int wrong = 0, worst = 0;
        std::string first;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x) {
                const Rgb a = renderer.at(x, y), b = cpu.at(x, y);
                // The worst of the three channels counts, so an error in one colour isn't averaged
                // away.
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                worst = std::max(worst, d);
                if (d > c.tolerance && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.r) + " " +
                            std::to_string(a.g) + " " + std::to_string(a.b) + " against " +
                            std::to_string(b.r) + " " + std::to_string(b.g) + " " + std::to_string(b.b);
            }
        // The largest difference is reported along with the first bad pixel, which tells a slight
        // rounding excess from pixels out of place.
        EXPECT_EQ(wrong, 0) << "first at " << first << "; largest difference " << worst;
    }
}

// What the clock-face part shows in a dumped frame: its tick counter and music position.
struct ClockFace {
    uint32_t ticks = 0, position = 0;
    bool read = false;
};

ClockFace readClockFace(const std::string& path) {
    ClockFace c;
    testing_support::Png png = testing_support::readPng(path);
    // Another size leaves read false and both numbers 0, so callers can tell an unreadable frame
    // from a clock at 0.
    if (png.width != 320 || png.height != 200) return c;
    // The numbers are drawn as squares of 10 pixels, one for each bit, lowest bit at the left: 32
    // bits fill the 320 pixels of the first row. The middle of the square is sampled, so bit 3 of
    // the second row is read at (35, 15). Squares 0 and 2 bright give 5.
    auto bit = [&](int n, int row) { return png.at(n * 10 + 5, row * 10 + 5)[0] > 128 ? 1u : 0u; };
    for (int n = 0; n < 32; ++n) c.ticks |= bit(n, 0) << n;
    for (int n = 0; n < 16; ++n) c.position |= bit(n, 1) << n;
    c.read = true;
    return c;
}

std::vector<std::string> framesIn(const std::string& dir);

// The newest frame that is surely written whole: the one before the newest.
std::string wholeFrame(const std::string& dir) {
    std::vector<std::string> names = framesIn(dir);
    return names.size() < 2 ? std::string() : names[names.size() - 2];
}

std::vector<std::string> framesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a directory that doesn't exist yet gives an empty list and no exception,
    // which the waiting loops need while the program starts up.
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) names.push_back(f.path().string());
    // Directory order is arbitrary. Taking the last name as the newest frame relies on the names
    // sorting in the order in which the frames were written.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns what the command printed. Its exit status is dropped, so a command that fails without
// output looks like one that found nothing.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Tests the condition before it sleeps, so something already true costs no time. The default of
// 100 tries makes about 10 seconds, plus the time the condition itself takes.
bool waitFor(const std::function<bool()>& condition, int tenths = 100) {
    for (int i = 0; i < tenths; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The keys of the player, with xdotool on the program's real window: F12 saves the frame
// shown, Pause stops the clock and the music and resumes them, Alt+Enter changes only the
// window.
TEST_F(RealWindow, TheKeysOfThePlayer) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        FAIL() << "xdotool missing (scripts/install-deps.sh)";
    char pattern[] = "/tmp/korvanel-keys-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string frames = dir + "/frames", pictures = dir + "/pictures";
    // The program copies the environment when it is spawned, so the variable is needed just until
    // then and is removed again right after.
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    std::vector<std::string> args = {KORVANEL_PROGRAM,  "--run",    "--max-seconds", "60",
                                     "--drive-c",       dir + "/c", "--dump-frames", frames,
                                     CLOCK_FACE_ARCHIVE};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t program = 0;
    ASSERT_EQ(posix_spawn(&program, KORVANEL_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
    unsetenv("XDG_PICTURES_DIR");
    // Cleans up on every way out of the test, a failed ASSERT included. waitpid answers 0 while
    // the program still runs, and then it is killed and reaped before its directory goes. After a
    // normal end the test has reaped it already, so nothing is killed.
    struct Ender {
        pid_t pid;
        std::string dir;
        ~Ender() {
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } ender{program, dir};

    std::string window;
    ASSERT_TRUE(waitFor([&] {
        window = run("xdotool search --onlyvisible --name '^Clock face$' 2>/dev/null");
        return !window.empty() && framesIn(frames).size() >= 20;
    })) << "the program shows no frames";
    // Several matches come one to a line; the first is used.
    window = window.substr(0, window.find('\n'));
    auto geometry = [&] { return run("xdotool getwindowgeometry --shell " + window); };
    // The window covers 200 to 519 across and 200 to 399 down, so 300,300 puts the pointer over it
    // before the key is sent.
    auto key = [&](const std::string& name) { run("xdotool mousemove 300 300 key " + name); };
    ASSERT_NE(geometry().find("WIDTH=320\nHEIGHT=200"), std::string::npos) << geometry();
    // The music has to be running first, or the pause could not be shown to stop it.
    ASSERT_TRUE(waitFor([&] { return readClockFace(wholeFrame(frames)).position > 0; }))
        << "the music does not play";

    // Pause: no frame comes, and the clock and the music stand still.
    key("Pause");
    // Frames already on their way when the key was sent get half a second to arrive before the
    // count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // This count is also the index of the first frame written after the pause, which is how it is
    // used further down.
    const size_t pausedAt = framesIn(frames).size();
    // The newest frame can be read here, not the one before it, because nothing is being written
    // during the pause.
    const ClockFace before = readClockFace(framesIn(frames).back());
    ASSERT_TRUE(before.read);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(framesIn(frames).size(), pausedAt) << "frames came while paused";

    // F12: the frame shown, at 4:3.
    key("F12");
    std::string shot;
    ASSERT_TRUE(waitFor([&] {
        std::vector<std::string> saved = framesIn(pictures + "/Korvanel");
        return !saved.empty() && !(shot = saved.front()).empty();
    })) << "no screenshot";
    // The file's name can appear before its contents are complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    testing_support::Png picture = testing_support::readPng(shot);
    testing_support::Png frame = testing_support::readPng(framesIn(frames).back());
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    int wrong = 0;
    // The expected picture takes the nearest frame pixel, without smoothing: columns doubled, rows
    // by 200 / 480, so picture row 479 comes from frame row 199.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += std::memcmp(picture.at(x, y), frame.at(x / 2, y * 200 / 480), 3) != 0;
    EXPECT_EQ(wrong, 0);

    // Pause again: the clock and the music go on from where they stood, not 2 s later.
    key("Pause");
    // Waiting for more than five further frames makes sure that the one at pausedAt is written
    // whole.
    ASSERT_TRUE(waitFor([&] { return framesIn(frames).size() > pausedAt + 5; }))
        << "no frames after the pause";
    const ClockFace after = readClockFace(framesIn(frames)[pausedAt]);
    // 35 ticks are half a second at that rate. The difference is unsigned, so a clock that had
    // gone back would give a huge number and fail as well.
    EXPECT_LT(after.ticks - before.ticks, 35u) << before.ticks << " " << after.ticks;  // 2 s are 140 ticks
    EXPECT_LT(after.position - before.position, 4u) << before.position << " " << after.position;  // 16 rows
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const ClockFace later = readClockFace(wholeFrame(frames));
    // A second brings about 70 ticks, so 30 leaves room for a slow machine while a clock standing
    // still fails.
    EXPECT_GT(later.ticks, after.ticks + 30);
    EXPECT_GT(later.position, after.position);

    // Alt+Enter: the whole screen and back; the frame stays 320 x 200 and frames go on.
    key("alt+Return");
    EXPECT_TRUE(waitFor([&] { return geometry().find("WIDTH=1024\nHEIGHT=768") != std::string::npos; }))
        << geometry();
    std::string first;
    // The first three rows of squares, 24 pixels high, are left out, because the two rows of bits
    // cover the top 20.
    EXPECT_TRUE(waitFor([&] { return fullscreenMismatches(screenshot(), first, 3) == 0; })) << first;
    const size_t seen = framesIn(frames).size();
    ASSERT_TRUE(waitFor([&] { return framesIn(frames).size() > seen + 5; }));
    // A dumped frame is read just when it measures 320 x 200, so this shows that the larger window
    // didn't change the frame.
    EXPECT_TRUE(readClockFace(wholeFrame(frames)).read) << "the frame changed its size";
    key("alt+Return");
    EXPECT_TRUE(waitFor([&] { return geometry().find("WIDTH=320\nHEIGHT=200") != std::string::npos; }))
        << geometry();

    key("Escape");
    int status = -1;
    // This call reaps the program, so the guard's destructor later finds no child left to kill.
    ASSERT_TRUE(waitFor([&] { return waitpid(program, &status, WNOHANG) == program; }))
        << "Esc did not end the run";
    // The program has to leave by itself with status 0; an end by a signal fails.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The overlay over the picture on the screen, drawn by the renderer and by the CPU and at two
// window scales: it covers the top left corner of the window and nothing else, and neither
// the frame dump nor an F12 screenshot holds it.
TEST_F(RealWindow, TheOverlayIsOnTheScreenOnly) {
    char pattern[] = "/tmp/korvanel-overlay-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    // The dumps of one process go on numbering in the first directory.
    platform::options.dumpFramesDir = dir + "/frames";
    std::filesystem::create_directories(platform::options.dumpFramesDir);
    struct Case {
        platform::Scaler scaler;
        int scale;
    } cases[] = {{platform::Scaler::Renderer, 1},
                 {platform::Scaler::Cpu, 1},
                 {platform::Scaler::Renderer, 2},
                 {platform::Scaler::Cpu, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.scaler)) + " x" + std::to_string(c.scale));
        display::closeDisplay();
        display::state.frameWidth = display::state.frameHeight = 0;
        base::settings.fullscreen = 0;
        platform::options.scaler = c.scaler;
        platform::options.windowScale = c.scale;
        platform::overlayShown = true;
        platform::setOverlayLines({"ORDER 1  ROW 2", "TICKS 70"});
        const platform::OverlayPanel panel = platform::overlayPanel();
        display::createDisplayWindow();
        show(false);

        // On the screen: the panel's corner, at the window's own pixels, and the frame around it.
        const Screen s = screenshot();
        ASSERT_EQ(s.width, 1024);
        const int k = c.scale, pw = panel.width * platform::overlayScale(200 * k),
                  ph = panel.height * platform::overlayScale(200 * k);
        int covered = 0, elsewhere = 0;
        for (int y = 0; y < 200 * k; ++y)
            for (int x = 0; x < 320 * k; ++x) {
                const bool differs = !near(s.at(200 + x, 200 + y), expected(x / k, y / k));
                (x < pw && y < ph ? covered : elsewhere) += differs;
            }
        EXPECT_GT(covered, pw * ph / 2) << "no overlay on the screen";
        EXPECT_EQ(elsewhere, 0);

        // In the dump and the screenshot: the frame alone, the corner too.
        const std::string shot = platform::saveScreenshot();
        ASSERT_FALSE(shot.empty());
        std::string lastDump;
        for (const auto& f : std::filesystem::directory_iterator(platform::options.dumpFramesDir))
            lastDump = std::max(lastDump, f.path().string());
        const std::vector<std::string> dumps = {shot, lastDump};
        for (const std::string& file : dumps) {
            SCOPED_TRACE(file);
            const testing_support::Png png = testing_support::readPng(file);
            ASSERT_GT(png.width, 0);
            int wrong = 0;
            for (int by = 0; by < 25; ++by)
                for (int bx = 0; bx < 40; ++bx) {
                    const int fx = bx * 8 + 4, fy = by * 8 + 4;
                    const size_t at = (size_t(fy * png.height / 200) * size_t(png.width) +
                                       size_t(fx * png.width / 320)) *
                                      3;
                    wrong += !near({png.rgb[at], png.rgb[at + 1], png.rgb[at + 2]}, expected(fx, fy));
                }
            EXPECT_EQ(wrong, 0);
        }
        std::remove(shot.c_str());
    }
    platform::overlayShown = false;
    platform::setOverlayLines({});
    unsetenv("XDG_PICTURES_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
