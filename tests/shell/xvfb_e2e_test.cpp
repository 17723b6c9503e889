// The program as a user meets it, on an X server of the test's own: the GTK settings
// dialog, "OK - Run Demo", the demo's frame in the SDL window, Esc, the dialog again, Cancel.
#include "platform/backends/driver_modules.h"
#include "platform/win/resources.h"
#include "shell/settings_dialog.h"
#include "xvfb_session.h"

namespace {

using namespace shell_test;

// Starts the real program on the private X server, steers it with xdotool, and judges it by window
// titles, screenshots and its exit status. Click positions are computed from the dialog template
// and the GTK driver's base units, and the demo's frame is found by its magenta pixels. Each step
// builds on the screen left by the one before, so input is sent only after a wait has seen the
// expected window.
const char kArchive[] = TEST_FIXTURE_DIR "/solid_frame.krv";

struct Magenta {
    long count = 0;
    // The bounds start inside out, so the first matching pixel sets all four. With no match the
    // width comes out negative, never as a real size.
    int left = kScreenW, top = kScreenH, right = -1, bottom = -1;
};

Magenta findMagenta() {
    std::string rgb = run("xwd -root -silent | convert xwd:- -depth 8 rgb:-");
    Magenta m;
    // A failed or short screenshot counts as no magenta, so a polling caller simply tries again.
    if (rgb.size() < size_t(kScreenW) * kScreenH * 3) return m;
    for (int y = 0; y < kScreenH; ++y) {
        for (int x = 0; x < kScreenW; ++x) {
            // Read as unsigned, because a bright channel such as 255 would be negative in a signed
            // char and fail the test for more than 200.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(
                &rgb[(size_t(y) * kScreenW + x) * 3]);
            if (p[0] > 200 && p[1] < 60 && p[2] > 200) {
                ++m.count;
                m.left = std::min(m.left, x), m.right = std::max(m.right, x);
                m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
            }
        }
    }
    return m;
}

// The caption names the loaded archive: "Korvanel - solid_frame.krv".
std::string settingsDialogWindow() {
    std::string id = run("xdotool search --onlyvisible --name '^Korvanel - solid_frame.krv$' 2>/dev/null");
    // Keeps the first match if there are several. With none, the result stays empty, which callers
    // take as "not shown".
    return id.substr(0, id.find('\n'));
}

// X11's WM_CLASS of a window: instance and class, as a desktop matches StartupWMClass.
std::string windowClass(const std::string& id) {
    std::string line = run("xprop -id " + id + " WM_CLASS");
    size_t equals = line.find("= ");
    return equals == std::string::npos ? line : line.substr(equals + 2, line.find('\n') - equals - 2);
}

// Clicks the middle of a control of the settings dialog shown as window `id`.
void clickControl(const std::string& id, int controlId, int baseX, int baseY) {
    const win::DialogTemplate* t = win::findDialogTemplate(shell::kSettingsDialog);
    const win::DialogItem* item = nullptr;
    for (int i = 0; i < t->itemCount; ++i)
        if (t->items[i].id == controlId) item = &t->items[i];
    ASSERT_NE(item, nullptr);
    std::string shellVars = run("xdotool getwindowgeometry --shell " + id);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(shellVars.c_str() + shellVars.find("X="), "X=%d\nY=%d", &x, &y), 2) << shellVars;
    // Dialog units are quarters of the base width and eighths of the base height. An item at x 10
    // with width 50 and baseX 8 has its middle at (10 + 25) * 8 / 4 = 70 pixels from the window's
    // left edge.
    int cx = x + (item->x + item->cx / 2) * baseX / 4;
    int cy = y + (item->y + item->cy / 2) * baseY / 8;
    run("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1");
}

TEST_F(XvfbSession, RunTheDemoEscBackToTheDialogCancel) {
    int baseX = 0, baseY = 0;
    const gtk::GtkDriver* gtk = backends::gtkDriver();
    ASSERT_NE(gtk, nullptr);
    ASSERT_TRUE(gtk->dialogBaseUnits(shell::kSettingsDialog, &baseX, &baseY));

    player = spawn(
        {KORVANEL_PROGRAM, "--drive-c", driveC.string(), kArchive},
        {std::string("DISPLAY=") + getenv("DISPLAY"), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
         "GSETTINGS_BACKEND=memory", std::string("PATH=") + getenv("PATH"), "HOME=" + driveC.string()});
    ASSERT_GT(player, 0);

    std::string dialog;
    ASSERT_TRUE(waitUntil([&] { return !(dialog = settingsDialogWindow()).empty(); }))
        << "the settings dialog did not come up";
    // One class for the dialog and the run's window, so a desktop takes them for one program.
    const std::string kClass = "\"korvanel\", \"korvanel\"";
    EXPECT_EQ(windowClass(dialog), kClass);
    clickControl(dialog, shell::kIdOk, baseX, baseY);

    Magenta frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = findMagenta()).count >= 320 * 200 * 9 / 10; }))
        << "no demo frame on screen; magenta pixels: " << frame.count;
    EXPECT_TRUE(settingsDialogWindow().empty()) << "the dialog stayed up during the run";
    std::string runWindow = run("xdotool search --onlyvisible --name '^Shell e2e$' 2>/dev/null");
    runWindow = runWindow.substr(0, runWindow.find('\n'));
    ASSERT_FALSE(runWindow.empty()) << "no run window captioned with the archive's title";
    EXPECT_EQ(windowClass(runWindow), kClass);

    // Pause says so in the caption, and a second Pause takes it back.
    int mx = (frame.left + frame.right) / 2, my = (frame.top + frame.bottom) / 2;
    run("xdotool mousemove " + std::to_string(mx) + " " + std::to_string(my) + " key Pause");
    EXPECT_TRUE(waitUntil([] { return !run("xdotool search --name '^Shell e2e \\(paused\\)$'").empty(); }))
        << "the caption does not say the run is paused";
    run("xdotool key Pause");
    EXPECT_TRUE(waitUntil([] { return !run("xdotool search --name '^Shell e2e$'").empty(); }))
        << "the caption still says paused";
    EXPECT_GE(frame.right - frame.left + 1, 320);
    EXPECT_GE(frame.bottom - frame.top + 1, 200);

    run("xdotool key Escape");
    ASSERT_TRUE(waitUntil([&] { return !(dialog = settingsDialogWindow()).empty(); }))
        << "the dialog did not come back after Esc";
    EXPECT_TRUE(waitUntil([] { return findMagenta().count == 0; })) << "the run's window stayed";

    clickControl(dialog, shell::kIdCancel, baseX, baseY);
    int status = -1;
    ASSERT_TRUE(waitUntil([&] { return waitpid(player, &status, WNOHANG) == player; }))
        << "the program did not end on Cancel";
    player = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
