// SDL events as the messages a window procedure expects, on SDL's dummy video driver.
#include <SDL.h>

#include <filesystem>
#include <vector>

#include "display_fixture.h"
#include "platform/sdl/view.h"
#include "platform/win/messages.h"
#include "support/png_file.h"

using display_test::DisplayFixture;

namespace {

// Runs the display in a window on the desktop backend. Tests push SDL events and read back the
// messages they turn into.
struct SdlWindow : DisplayFixture {
    void SetUp() override {
        DisplayFixture::SetUp();
        // These two must come before start, which opens the window with whichever backend is
        // installed.
        platform::options.headless = false;
        backends::installBackend(backends::desktopBackend);
        start(false);
        ASSERT_NE(display::state.mainWindow, nullptr);
        ASSERT_NE(display::state.mainWindow->backend, nullptr) << "no SDL window";
        // Opening the window can leave messages behind, and the tests count exactly what their own
        // events produce.
        drain();
    }
    // A null window and a 0 to 0 range let every message through, and PM_REMOVE takes each one off
    // the queue, so the loop ends once nothing is waiting. Peeking also pumps SDL, so pushed
    // events have no effect until this runs.
    static std::vector<win::MSG> drain() {
        std::vector<win::MSG> got;
        win::MSG m{};
        while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) got.push_back(m);
        return got;
    }
    // SDL_PushEvent returns 1 when the event is queued and copies it, so a local is fine. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // The scancode stays 0, so the translation has only the key symbol and the modifiers to go by.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

// `vk` is the Windows virtual key code expected in wParam. For letters that is the capital,
// whereas SDL's symbol is the small letter.
struct KeyCase {
    SDL_Keycode sym;
    Uint16 mod;
    win::UINT message;
    win::WPARAM vk;
};

class Keys : public SdlWindow, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, BecomeKeyMessagesWithVirtualKeyCodes) {
    const KeyCase& c = GetParam();
    push(key(SDL_KEYDOWN, c.sym, c.mod));
    std::vector<win::MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, display::state.mainWindow);
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, c.vk);
}

// As on Windows, F10 and any key held with Alt arrive as WM_SYSKEYDOWN, the rest as WM_KEYDOWN.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    testing::Values(KeyCase{SDLK_ESCAPE, 0, win::WM_KEYDOWN, 27}, KeyCase{SDLK_a, 0, win::WM_KEYDOWN, 'A'},
                    KeyCase{SDLK_7, 0, win::WM_KEYDOWN, '7'}, KeyCase{SDLK_RETURN, 0, win::WM_KEYDOWN, 13},
                    KeyCase{SDLK_LEFT, 0, win::WM_KEYDOWN, 0x25}, KeyCase{SDLK_F1, 0, win::WM_KEYDOWN, 0x70},
                    KeyCase{SDLK_F10, 0, win::WM_SYSKEYDOWN, 0x79},
                    KeyCase{SDLK_x, KMOD_LALT, win::WM_SYSKEYDOWN, 'X'}));

TEST_F(SdlWindow, AKeyReleaseIsAKeyUp) {
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    std::vector<win::MSG> got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, win::WM_KEYUP);
}

// The display is read at most once a millisecond; what SDL holds still arrives at every pump,
// in order, however quickly the pumps follow one another.
TEST_F(SdlWindow, KeysPushedBetweenPumpsInQuickSuccessionAllArriveInOrder) {
    // 25 letters, each pressed and then released, make the 50 events below: even i is a press, odd
    // i a release, and i / 2 picks the letter.
    const char letters[] = "abcdefghijklmnoqrstuvwxyz";  // not P, which pauses the run
    std::vector<win::MSG> got;
    for (int i = 0; i < 50; ++i) {
        push(key(i % 2 ? SDL_KEYUP : SDL_KEYDOWN, SDL_Keycode(letters[i / 2])));
        // Draining after every push gives each event a pump of its own. A size of 1 proves that
        // none was held back for a later pump.
        std::vector<win::MSG> now = drain();
        ASSERT_EQ(now.size(), 1u) << "pump " << i;
        got.push_back(now[0]);
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(got[size_t(i)].message, i % 2 ? win::WM_KEYUP : win::WM_KEYDOWN) << i;
        EXPECT_EQ(got[size_t(i)].wParam, win::WPARAM(letters[i / 2] - 'a' + 'A')) << i;
    }
}

TEST_F(SdlWindow, TheCloseBoxFocusAndPointerBecomeTheirMessages) {
    push(window(SDL_WINDOWEVENT_CLOSE));
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    push(motion);
    push(motion);  // a burst of moves gives one WM_SETCURSOR
    std::vector<win::MSG> got = drain();
    // Five events, four messages, because the two moves are merged.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, win::WM_CLOSE);
    EXPECT_EQ(got[1].message, win::WM_ACTIVATEAPP);
    // wParam tells the two WM_ACTIVATEAPP messages apart: 0 for focus lost, 1 for focus gained.
    EXPECT_EQ(got[1].wParam, 0u);
    EXPECT_EQ(got[2].message, win::WM_ACTIVATEAPP);
    EXPECT_EQ(got[2].wParam, 1u);
    EXPECT_EQ(got[3].message, win::WM_SETCURSOR);
    EXPECT_EQ(got[3].wParam, win::WPARAM(display::state.mainWindow));
}

TEST_F(SdlWindow, ThePictureGoesToTheWindowAndTheClientAreaIsTheDib) {
    display::setDisplayMode(320, 200, 16);
    display::probePixelFormat();
    display::presentFrame();
    // The window record holds the size of the DIB, whatever size the picture has on the desktop.
    EXPECT_EQ(display::state.mainWindow->width, 320);
    EXPECT_EQ(display::state.mainWindow->height, 200);
    EXPECT_EQ(drawdib::lastDraw().count, 1);
}

// F12, Pause, P, F11 and Alt+Enter are the player's: no key message carries them, so no
// window procedure (and no part) ever sees them.
TEST_F(SdlWindow, PlayerKeysNeverBecomeKeyMessages) {
    // mkdtemp writes the finished name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/korvanel-sdlkeys-XXXXXX";
    const std::string pictures = mkdtemp(pattern);
    // F12 saves a screenshot under this directory, so the test's file lands in a temporary place
    // that is removed at the end.
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    // `pauses` marks the keys that still post one message, WM_APP_PAUSE. The others are used up
    // without leaving any.
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        bool pauses;
    } cases[] = {
        {SDLK_F12, 0, false},
        {SDLK_PAUSE, 0, true},
        {SDLK_p, 0, true},
        {SDLK_p, KMOD_LALT, true},
        {SDLK_F11, 0, false},
        {SDLK_RETURN, KMOD_LALT, false},
        {SDLK_KP_ENTER, KMOD_RALT, false},
    };
    // F12 reports its file on stderr. The capture keeps that out of the test output and must be
    // ended below before another can begin.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        push(key(SDL_KEYDOWN, c.sym, c.mod));
        // The release is pushed too: it must give no WM_KEYUP and no second pause message.
        push(key(SDL_KEYUP, c.sym, c.mod));
        std::vector<win::MSG> got = drain();
        ASSERT_EQ(got.size(), c.pauses ? 1u : 0u);
        if (c.pauses) {
            EXPECT_EQ(got[0].message, win::WM_APP_PAUSE);
        }
    }
    testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(pictures);
    unsetenv("XDG_PICTURES_DIR");
}

TEST_F(SdlWindow, F12SavesThePictureShownAndAltEnterTogglesTheWholeScreen) {
    char pattern[] = "/tmp/korvanel-sdlkeys-XXXXXX";
    const std::string pictures = mkdtemp(pattern);
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    frame(320, 200);
    // The screenshot holds the picture last shown, so a frame has to be presented before F12.
    display::presentFrame();
    testing::internal::CaptureStderr();
    push(key(SDL_KEYDOWN, SDLK_F12));
    drain();
    std::string said = testing::internal::GetCapturedStderr();
    // Only the start of the file name is compared, as the rest isn't fixed here.
    EXPECT_NE(said.find("korvanel: screenshot saved as " + pictures + "/Korvanel/korvanel-"),
              std::string::npos)
        << said;
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(pictures + "/Korvanel")) {
        testing_support::Png png = testing_support::readPng(f.path().string());
        // The saved picture is 640 by 480 although the DIB is 320 by 200.
        EXPECT_EQ(png.width, 640);
        EXPECT_EQ(png.height, 480);
        ++files;
    }
    EXPECT_EQ(files, 1);

    const sdl::View* view = sdl::viewOf(display::state.mainWindow);
    ASSERT_NE(view, nullptr);
    // The view starts out not covering the screen, so the toggles go on, off, on. The loop ends in
    // whole-screen state, and the size checks after it run in that state.
    for (bool whole : {true, false, true}) {
        push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
        // The release must not toggle a second time, or each round would end where it began.
        push(key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
        drain();
        EXPECT_EQ(view->wholeScreen, whole);
        // SDL_QUERY reads the cursor state without changing it. The cursor is hidden exactly while
        // the picture covers the screen.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), whole ? SDL_DISABLE : SDL_ENABLE);
    }
    // Only the presentation changed: the frame, the DIB and the window record are as they were.
    EXPECT_EQ(display::state.frameWidth, 320);
    EXPECT_EQ(display::state.mainWindow->width, 320);
    EXPECT_EQ(display::state.mainWindow->height, 200);
    std::filesystem::remove_all(pictures);
    unsetenv("XDG_PICTURES_DIR");
}

// Calls DisplayFixture::SetUp directly, because SdlWindow::SetUp would start a windowed display
// first.
struct SdlFullscreen : SdlWindow {
    void SetUp() override {
        DisplayFixture::SetUp();
        platform::options.headless = false;
        backends::installBackend(backends::desktopBackend);
        start(true, "320x200x16");
        ASSERT_TRUE(display::state.displayReady);
        // The mode has to be set, and the call has to return 1, before the pixel format can be
        // probed and frames presented.
        ASSERT_EQ(display::setDisplayMode(320, 200, 16), 1);
        display::probePixelFormat();
        drain();
    }
};

TEST_F(SdlFullscreen, LosingTheFocusLosesTheSurfacesUntilItComesBack) {
    display::presentFrame();
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    // The pushed focus event marks the surfaces as lost only once it is pumped.
    drain();
    EXPECT_TRUE(ddraw::testing::lost());
    newLog();
    display::presentFrame();  // appActive is the window procedure's: still set here
    // While the focus is away, the restore fails and the frame is dropped.
    EXPECT_EQ(newLog(), "Surface Lost\nRestoresurface failed!!\n");
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    drain();
    display::presentFrame();
    // Regaining the focus doesn't restore anything by itself. The next present still finds the
    // surfaces lost, and this time its restore succeeds.
    EXPECT_EQ(newLog(), "Surface Lost\nSurface succesfully restored!\n");
    EXPECT_FALSE(ddraw::testing::lost());
}

// The focus came back before the next frame: what the surfaces held is gone all the same.
TEST_F(SdlFullscreen, AFocusLostAndRegainedBetweenFramesStillLosesTheSurfaces) {
    display::presentFrame();
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Both events go through in one pump, so no present sees the time in between.
    drain();
    newLog();
    display::presentFrame();
    EXPECT_EQ(newLog(), "Surface Lost\nSurface succesfully restored!\n");
    EXPECT_FALSE(ddraw::testing::lost());
}

TEST_F(SdlFullscreen, MinimisingLosesTheSurfaces) {
    // Minimising is enough on its own, without a focus event beside it.
    push(window(SDL_WINDOWEVENT_MINIMIZED));
    drain();
    EXPECT_TRUE(ddraw::testing::lost());
}

}  // namespace
