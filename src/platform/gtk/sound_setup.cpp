// Sound Setup on GTK: a grid of combo boxes and a scale, OK and Cancel.
#include <string>

#include "platform/gtk/backend.h"
#include "platform/gtk/session.h"

// GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// A combo box of numbers; a current value that is not among the choices is offered too.
GtkWidget* numberChoice(const std::vector<int32_t>& choices, int32_t current, const char* unit) {
    GtkWidget* combo = gtk_combo_box_text_new();
    std::vector<int32_t> values = choices;
    bool found = false;
    for (int32_t v : values) found |= v == current;
    // Goes last, out of numeric order: with choices 44100 and 48000 and a current 32000, the third
    // row, index 2, starts active.
    if (!found) values.push_back(current);
    for (size_t i = 0; i < values.size(); ++i) {
        std::string label = std::to_string(values[i]) + unit;
        // The row's id is the bare number, which chosenNumber parses back; the unit is only in the
        // label.
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(combo), std::to_string(values[i]).c_str(),
                                  label.c_str());
        if (values[i] == current) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), int(i));
    }
    return combo;
}

// Reads the number from the active row's id. With no active row GTK gives a null id, and the
// fallback is returned, so callers pass the value they already hold.
int32_t chosenNumber(GtkWidget* combo, int32_t fallback) {
    const char* id = gtk_combo_box_get_active_id(GTK_COMBO_BOX(combo));
    return id ? int32_t(std::stol(id)) : fallback;
}

void addRow(GtkGrid* grid, int row, const char* label, GtkWidget* control) {
    GtkWidget* text = gtk_label_new(label);
    gtk_label_set_xalign(GTK_LABEL(text), 0);
    gtk_grid_attach(grid, text, 0, row, 1, 1);
    // The control takes the spare width, so the controls line up in a column that fills the
    // dialog.
    gtk_widget_set_hexpand(control, TRUE);
    gtk_grid_attach(grid, control, 1, row, 1, 1);
}

}  // namespace

// The values are both the starting state and the result: they fill the controls first and are
// written back only on OK, so any other way out leaves them untouched and returns false. GTK must
// already be started. The rows are built before the dialog is shown, and the choices are read
// again before it is destroyed.
bool gtkSoundSetup(HWND owner, const SoundSetupChoices& choices, SoundSetupValues& values) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons("Sound Setup", nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    if (owner) gtkSetOwner(dialog, owner);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);

    GtkWidget* device = gtk_combo_box_text_new();
    gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(device), "", "System default");
    gtk_combo_box_set_active(GTK_COMBO_BOX(device), 0);
    // Shown by description, chosen by name.
    std::vector<std::pair<std::string, std::string>> devices = choices.devices;
    // A configured device that is not in the list, such as one unplugged since, gets a row of its
    // own with its name as the description. Otherwise the dialog would show the default and OK
    // would replace the setting.
    if (!values.outputDevice.empty()) {
        bool listed = false;
        for (const auto& d : devices) listed |= d.first == values.outputDevice;
        if (!listed) devices.emplace_back(values.outputDevice, values.outputDevice);
    }
    for (size_t i = 0; i < devices.size(); ++i) {
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(device), devices[i].first.c_str(),
                                  devices[i].second.c_str());
        // The default holds row 0, so device i sits in row i + 1: a match on the first device
        // activates row 1.
        if (devices[i].first == values.outputDevice)
            gtk_combo_box_set_active(GTK_COMBO_BOX(device), int(i + 1));
    }
    addRow(GTK_GRID(grid), 0, "Output device", device);

    GtkWidget* rate = numberChoice(choices.sampleRates, values.sampleRate, " Hz");
    addRow(GTK_GRID(grid), 1, "Sample rate", rate);
    GtkWidget* buffer = numberChoice(choices.bufferFrames, values.bufferFrames, " frames");
    addRow(GTK_GRID(grid), 2, "Buffer size", buffer);

    GtkWidget* filter = gtk_combo_box_text_new();
    for (size_t i = 0; i < choices.interpolationFilters.size(); ++i) {
        const auto& [value, name] = choices.interpolationFilters[i];
        gtk_combo_box_text_append(GTK_COMBO_BOX_TEXT(filter), std::to_string(value).c_str(), name.c_str());
        // A filter value that matches no choice leaves the box without an active row; on OK the
        // old value is then kept through chosenNumber's fallback.
        if (value == values.interpolationFilter) gtk_combo_box_set_active(GTK_COMBO_BOX(filter), int(i));
    }
    addRow(GTK_GRID(grid), 3, "Interpolation", filter);

    GtkWidget* separation = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 200, 5);
    // GTK clamps the value to the scale's range, so a stored 250 shows as 200, and OK stores 200.
    gtk_range_set_value(GTK_RANGE(separation), values.stereoSeparation);
    gtk_scale_set_value_pos(GTK_SCALE(separation), GTK_POS_RIGHT);
    gtk_widget_set_size_request(separation, 160, -1);
    addRow(GTK_GRID(grid), 4, "Stereo separation (%)", separation);

    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
    // The buttons keep the grid's margin of 12 from the dialog's edges.
    GtkWidget* buttons = gtk_widget_get_parent(
        gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
    gtk_widget_set_margin_start(buttons, 12);
    gtk_widget_set_margin_end(buttons, 12);
    gtk_widget_set_margin_bottom(buttons, 12);
    // Widgets start hidden in GTK 3, so the whole tree is shown before the window is presented.
    gtk_widget_show_all(dialog);
    gtkPresent(dialog);
    // Blocks in a nested main loop until a response; closing the window gives a response other
    // than OK and so counts as cancelling.
    bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (confirmed) {
        // The id belongs to GTK, so it is copied into the string and not freed.
        const char* deviceId = gtk_combo_box_get_active_id(GTK_COMBO_BOX(device));
        values.outputDevice = deviceId ? deviceId : "";
        values.sampleRate = chosenNumber(rate, values.sampleRate);
        values.bufferFrames = chosenNumber(buffer, values.bufferFrames);
        values.interpolationFilter = chosenNumber(filter, values.interpolationFilter);
        // The scale holds a double. Adding 0.5 before the cast rounds to nearest, as the range has
        // no negatives: 99.6 becomes 100, where the cast alone would give 99.
        values.stereoSeparation = int32_t(gtk_range_get_value(GTK_RANGE(separation)) + 0.5);
    }
    // Only now, as the controls read above go with the dialog.
    gtk_widget_destroy(dialog);
    gtkFlushEvents();
    return confirmed;
}

}  // namespace gtk
