// The GTK dialogs in this process on the test's X server: clicks on the real widgets go
// through the same state as the headless ones, and the widgets show that state.
#include <cmath>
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

// Every text of a group box stands centred in it, as the template places it, however much
// wider the stand-in font draws it.
std::vector<std::string> offCentre;
gboolean measureAbout(gpointer) {
    win::Dialog* dialog = win::dialogFromHandle(win::GetActiveWindow());
    if (!dialog || !gtk_widget_get_mapped(GTK_WIDGET(dialog->widget))) return G_SOURCE_CONTINUE;
    while (gtk_events_pending()) gtk_main_iteration();
    GtkAllocation frame{};
    for (win::DialogControl& c : dialog->controls)
        if (GTK_IS_FRAME(c.widget)) gtk_widget_get_allocation(GTK_WIDGET(c.widget), &frame);
    for (win::DialogControl& c : dialog->controls) {
        if (!GTK_IS_LABEL(c.widget)) continue;
        GtkAllocation a{};
        gtk_widget_get_allocation(GTK_WIDGET(c.widget), &a);
        if (a.y < frame.y || a.y + a.height > frame.y + frame.height) continue;  // below the box
        int x = 0, y = 0;
        gtk_label_get_layout_offsets(GTK_LABEL(c.widget), &x, &y);
        PangoRectangle ink{}, logical{};
        pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(c.widget)), &ink, &logical);
        const double text = x + logical.x + logical.width / 2.0, box = frame.x + frame.width / 2.0;
        if (std::abs(text - box) > 1.0)
            offCentre.push_back(std::string(c.item->text) + ": " + std::to_string(text - box) + " px");
    }
    if (win::DialogControl* ok = win::findControl(*dialog, 1)) gtk_button_clicked(GTK_BUTTON(ok->widget));
    return G_SOURCE_REMOVE;
}

TEST_F(XvfbSession, AboutsTextsAreCentredInTheirBox) {
    platform::options.headless = false;
    backends::installBackend(backends::desktopBackend);
    ASSERT_NE(&win::dialogBackend(), backends::headlessBackend.dialogs);
    g_timeout_add(50, measureAbout, nullptr);
    win::DialogBoxParamA(nullptr, win::MAKEINTRESOURCEA(shell::kAboutDialog), nullptr, shell::aboutDialogProc,
                         0);
    EXPECT_TRUE(offCentre.empty()) << offCentre.front();
}

// A tooltip shows for the widget under the pointer; a group box stacked above the controls
// it frames would be that widget for all of them.
TEST_F(XvfbSession, NoGroupBoxLiesOverTheControlsItFrames) {
    platform::options.headless = false;
    backends::installBackend(backends::desktopBackend);
    ASSERT_NE(&win::dialogBackend(), backends::headlessBackend.dialogs);
    static std::vector<std::string> covered;
    g_timeout_add(
        50,
        [](gpointer) -> gboolean {
            win::Dialog* dialog = win::dialogFromHandle(win::GetActiveWindow());
            if (!dialog || !gtk_widget_get_mapped(GTK_WIDGET(dialog->widget))) return G_SOURCE_CONTINUE;
            while (gtk_events_pending()) gtk_main_iteration();
            GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(dialog->widget));
            GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));  // bottom first
            for (GList* below = children; below; below = below->next) {
                if (GTK_IS_FRAME(below->data)) continue;
                GtkAllocation control{}, frame{}, both{};
                gtk_widget_get_allocation(GTK_WIDGET(below->data), &control);
                for (GList* above = below->next; above; above = above->next) {
                    if (!GTK_IS_FRAME(above->data)) continue;
                    gtk_widget_get_allocation(GTK_WIDGET(above->data), &frame);
                    if (gdk_rectangle_intersect(&control, &frame, &both))
                        covered.push_back(std::string(gtk_widget_get_name(GTK_WIDGET(below->data))) +
                                          " lies under a group box");
                }
            }
            g_list_free(children);
            // What a user sees: the radio buttons' tooltips, on widgets nothing lies over.
            for (int id : {shell::kIdFullscreen, shell::kIdWindowed}) {
                win::DialogControl* radio = win::findControl(*dialog, id);
                if (!radio || !gtk_widget_get_has_tooltip(GTK_WIDGET(radio->widget)))
                    covered.push_back("no tooltip on control " + std::to_string(id));
            }
            if (win::DialogControl* cancel = win::findControl(*dialog, shell::kIdCancel))
                gtk_button_clicked(GTK_BUTTON(cancel->widget));
            return G_SOURCE_REMOVE;
        },
        nullptr);
    shell::runSettingsDialog(nullptr);
    EXPECT_TRUE(covered.empty()) << covered.front();
}

}  // namespace
