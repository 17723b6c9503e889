// The player as a pure Wayland client, on a weston of the test's own nested in its Xvfb:
// the GTK settings dialog, two windowed and two full-screen runs in one process, and the
// dialog on screen again after each. Screenshots of the compositor's output go to
// wayland-shots/ beside the test, for a reader to look at.
#include <atomic>
#include <thread>

#include "base/settings.h"
#include "platform/backends/backends.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "platform/win/dialog_internal.h"
#include "shell/settings_dialog.h"
#include "shell/startup.h"
#include "support/weston.h"
#include "xvfb_session.h"

// After our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace {

using namespace shell_test;

const char kArchive[] = TEST_FIXTURE_DIR "/solid_frame.krv";
const std::filesystem::path kShots = TEST_FIXTURE_DIR "/wayland-shots";

struct Screen {
    long magenta = 0;  // the demo's frame
    long dialog = 0;   // the light grey of GTK's dialogs
};

Screen lookAt(const std::string& xDisplay, const std::string& keepAs = "") {
    const std::string grab = "xwd -display " + xDisplay + " -root -silent";
    if (!keepAs.empty()) run(grab + " | convert xwd:- " + (kShots / keepAs).string());
    std::string rgb = run(grab + " | convert xwd:- -depth 8 rgb:-");
    Screen s;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = static_cast<unsigned char>(rgb[i]), g = static_cast<unsigned char>(rgb[i + 1]),
                  b = static_cast<unsigned char>(rgb[i + 2]);
        if (r > 200 && g < 60 && b > 200) ++s.magenta;
        if (r >= 235 && g >= 235 && b >= 235 && r - b < 8) ++s.dialog;
    }
    return s;
}

// The steps, one per settings dialog: what to click before OK (or Cancel at the end).
struct Step {
    int choose;  // a control clicked before the button; 0: none
    int button;
    const char* shot;
};
const Step kSteps[] = {
    {0, shell::kIdOk, "1-dialog.png"},
    {0, shell::kIdOk, "2-dialog-after-windowed-run.png"},
    {shell::kIdFullscreen, shell::kIdOk, "3-dialog-after-second-windowed-run.png"},
    {0, shell::kIdOk, "4-dialog-after-full-screen-run.png"},
    {0, shell::kIdCancel, "5-dialog-after-second-full-screen-run.png"},
};

std::string xDisplay;
std::atomic<size_t> step{0};
size_t seenStep = SIZE_MAX;  // the step whose dialog is being waited on
std::chrono::steady_clock::time_point seenAt;
std::vector<Screen> dialogScreens;
std::atomic<long> mostMagenta{0};  // since the last step, seen from beside the runs
std::vector<long> magentaBefore;   // at each step: the most the run before it showed

// Once a settings dialog has been on screen a moment: look, then click its step.
gboolean nextStep(gpointer) {
    win::Dialog* dialog = win::dialogFromHandle(win::GetActiveWindow());
    if (!dialog || dialog->ended || step >= std::size(kSteps)) return G_SOURCE_CONTINUE;
    if (seenStep != step) {
        seenStep = step;
        seenAt = std::chrono::steady_clock::now();
    }
    if (std::chrono::steady_clock::now() - seenAt < std::chrono::milliseconds(1500)) return G_SOURCE_CONTINUE;
    magentaBefore.push_back(mostMagenta.exchange(0));
    const Step& s = kSteps[step];
    dialogScreens.push_back(lookAt(xDisplay, s.shot));
    ++step;
    for (int id : {s.choose, s.button}) {
        win::DialogControl* control = id ? win::findControl(*dialog, id) : nullptr;
        if (control) gtk_button_clicked(GTK_BUTTON(control->widget));
    }
    return G_SOURCE_CONTINUE;
}

TEST_F(XvfbSession, OnWaylandTwoWindowedAndTwoFullScreenRunsAndTheDialogAfterEach) {
    if (!onPath("weston")) FAIL() << "weston is not installed (scripts/install-deps.sh)";
    testing_support::WestonServer weston;
    std::string error;
    ASSERT_TRUE(weston.start(xvfb.display, kScreenW, kScreenH, &error)) << error;
    std::filesystem::create_directories(kShots);

    // A pure Wayland client: no X display for SDL or GTK to fall back on.
    xDisplay = xvfb.display;
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("GDK_BACKEND", "wayland", 1);
    setenv("XDG_RUNTIME_DIR", weston.runtimeDir.c_str(), 1);
    setenv("WAYLAND_DISPLAY", weston.socket.c_str(), 1);
    setenv("HOME", driveC.c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    ASSERT_TRUE(guest::init());
    platform::options.headless = false;
    platform::options.maxSeconds = 1.5;
    base::settings = base::Settings{};
    std::strcpy(base::archivePath, kArchive);

    // What each run shows, seen from beside it.
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        size_t shotOfRun = 0;  // the runs come after steps 1 to 4
        while (!done) {
            const size_t run = step;
            const long m = lookAt(xDisplay).magenta;
            if (m > mostMagenta) mostMagenta = m;
            if (m >= 320 * 200 && run > shotOfRun && run < std::size(kSteps)) {
                shotOfRun = run;
                lookAt(xDisplay,
                       "run-" + std::to_string(run) + (run > 2 ? "-full-screen.png" : "-windowed.png"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    g_timeout_add(100, nextStep, nullptr);
    shell::startUp();
    const int code = shell::dialogLoop();
    done = true;
    watcher.join();

    EXPECT_EQ(code, 0);
    ASSERT_EQ(step, std::size(kSteps)) << "the dialog did not come back after every run";
    for (size_t i = 0; i < dialogScreens.size(); ++i) {
        SCOPED_TRACE(kSteps[i].shot);
        EXPECT_GT(dialogScreens[i].dialog, 60000) << "the dialog is not on screen";
        EXPECT_LT(dialogScreens[i].magenta, 1000) << "the run's picture stayed";
        if (i > 0) {
            EXPECT_GE(magentaBefore[i], 320 * 200 * 9 / 10) << "the run before showed no frame";
        }
    }
}

}  // namespace
