// The GTK dialogs in this process on the test's X server: clicks on the real widgets go
// through the same state as the headless ones, and the widgets show that state.
#include <cstring>

#include "base/settings.h"
#include "platform/backends/backends.h"
#include "platform/options.h"
#include "platform/win/dialog_internal.h"
#include "shell/settings_dialog.h"
#include "xvfb_session.h"

// After our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace {

using namespace shell_test;

std::vector<int> clicks;  // control ids, clicked one per idle turn of the modal loop
std::vector<std::string> mismatches;
int steps = 0;

// What each toggle widget shows against what the dialog holds.
void compareWidgets(win::Dialog& dialog) {
    for (win::DialogControl& c : dialog.controls) {
        if (!c.widget || !GTK_IS_TOGGLE_BUTTON(c.widget)) continue;
        bool shown = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c.widget));
        if (shown != (c.checked == win::BST_CHECKED))
            mismatches.push_back("step " + std::to_string(steps) + ": control " + std::to_string(c.item->id));
    }
}

gboolean nextClick(gpointer) {
    win::Dialog* dialog = win::dialogFromHandle(win::GetActiveWindow());
    if (!dialog) return G_SOURCE_CONTINUE;
    compareWidgets(*dialog);
    if (size_t(steps) >= clicks.size()) return G_SOURCE_REMOVE;
    int id = clicks[size_t(steps++)];
    win::DialogControl* control = win::findControl(*dialog, id);
    if (control) gtk_button_clicked(GTK_BUTTON(control->widget));  // as a mouse click emits it
    return G_SOURCE_CONTINUE;
}

TEST_F(XvfbSession, GtkWidgetsFollowTheClicks) {
    platform::options.headless = false;
    backends::installBackend(backends::desktopBackend);
    // The GTK module loaded and its session started, rather than the headless fallback.
    ASSERT_NE(&win::dialogBackend(), backends::headlessBackend.dialogs);
    base::settings = base::Settings{};
    base::settings.runOnlyWhenActive = 1;
    base::ddrawAvailable = true;
    using namespace shell;
    clicks = {kIdResizeToFullscreen, kIdDoubleSize,  kIdFullscreen,        kIdFullscreen,
              kIdWindowed,           kIdAlwaysOnTop, kIdRunOnlyWhenActive, kIdOk};
    g_idle_add(nextClick, nullptr);
    EXPECT_EQ(runSettingsDialog(nullptr), DialogChoice::Ok);
    EXPECT_EQ(size_t(steps), clicks.size());
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    EXPECT_EQ(base::settings.fullscreen, 0);
    EXPECT_EQ(base::settings.resizeToFullscreen, 1);
    EXPECT_EQ(base::settings.doubleSize, 1);
    EXPECT_EQ(base::settings.alwaysOnTop, 1);
    EXPECT_EQ(base::settings.runOnlyWhenActive, 0);
    EXPECT_EQ(base::settings.saveDebugFile, 0);
}

}  // namespace
