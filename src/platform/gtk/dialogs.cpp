// The dialogs on GTK 3: every control at its template position in a GtkFixed, dialog units
// turned into pixels with the base units of the template's font.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gtk/backend.h"
#include "platform/gtk/session.h"

// GTK after our headers: GLib defines TRUE and FALSE as macros.
#include <gtk/gtk.h>

namespace gtk {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// These are 52 letters, a count that the division in measureBaseUnits relies on.
const char kSampleText[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// The window and each control widget carry their Dialog under this key, which is how the signal
// handlers find it.
const char kDialogData[] = "korvanel-dialog";

// Widgets changed from the dialog's state rather than by the user send no clicks.
bool syncing = false;

// The pixel size of 4 horizontal and 8 vertical dialog units, hence the divisions by 4 and 8
// wherever a position is computed.
struct BaseUnits {
    int x, y;
};

// The caller frees the result. The fallbacks for a missing name, size or weight must agree with
// those in applyFont, or the units would be measured in another font than the one shown.
PangoFontDescription* templateFont(const DialogTemplate& t) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, t.fontName ? t.fontName : "Sans");
    pango_font_description_set_size(font, (t.pointSize > 0 ? t.pointSize : 8) * PANGO_SCALE);
    pango_font_description_set_weight(font, t.weight > 0 ? PangoWeight(t.weight) : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, t.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return font;
}

// As Windows measures them: the average width of the letters, and the font's height.
BaseUnits measureBaseUnits(GtkWidget* window, PangoFontDescription* font) {
    PangoLayout* layout = gtk_widget_create_pango_layout(window, kSampleText);
    pango_layout_set_font_description(layout, font);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    // Dividing by 26 and halving with rounding gives the average of 52 letters: a width of 338
    // pixels gives 13, then 14 / 2 = 7.
    return {(width / 26 + 1) / 2, height};
}

// The provider belongs to the window's style context alone; the controls get the font by CSS
// inheritance.
void applyFont(GtkWidget* window, const DialogTemplate& t) {
    std::string css = "* { font-family: \"" + std::string(t.fontName ? t.fontName : "Sans") +
                      "\", sans-serif; font-size: " + std::to_string(t.pointSize > 0 ? t.pointSize : 8) +
                      "pt; font-weight: " + std::to_string(t.weight > 0 ? t.weight : 400) +
                      "; font-style: " + (t.italic ? "italic" : "normal") + "; }";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// The window's font from the template, and its base units.
BaseUnits fontAndUnits(GtkWidget* window, const DialogTemplate& t) {
    applyFont(window, t);
    PangoFontDescription* font = templateFont(t);
    BaseUnits units = measureBaseUnits(window, font);
    pango_font_description_free(font);
    return units;
}

// Controls in dialog units are small; the theme's paddings would push them over each other.
void installCompactStyle() {
    // The provider goes to the whole screen, so one installation serves every later dialog. The
    // class name in the selectors keeps other windows unaffected.
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider,
        ".korvanel-dialog button { padding: 0 4px; min-height: 0; min-width: 0; }\n"
        ".korvanel-dialog checkbutton, .korvanel-dialog radiobutton { padding: 0; min-height: 0; }\n",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

Dialog* dialogOfWidget(gpointer widget) {
    return static_cast<Dialog*>(g_object_get_data(G_OBJECT(widget), kDialogData));
}

// The control's id travels inside the user data pointer. GTK emits "clicked" for
// gtk_toggle_button_set_active too, so without the syncing test a state change made by the program
// would come back as a click.
void onClicked(GtkButton* button, gpointer id) {
    if (syncing) return;
    if (Dialog* dialog = dialogOfWidget(button)) clickControl(*dialog, int(intptr_t(id)));
}

gboolean onDelete(GtkWidget* window, GdkEvent*, gpointer) {
    if (Dialog* dialog = dialogOfWidget(window)) sendCommand(*dialog, IDCANCEL);
    return TRUE;  // the procedure decides; the window goes when the dialog ends
}

// This runs ahead of the window's own key handling, and TRUE stops the key there, so Enter and
// Escape don't also act through GTK. Other keys return FALSE and keep their normal effect, such as
// Tab moving the focus.
gboolean onKey(GtkWidget* window, GdkEventKey* event, gpointer) {
    Dialog* dialog = dialogOfWidget(window);
    if (!dialog) return FALSE;
    switch (event->keyval) {
        case GDK_KEY_Escape: sendCommand(*dialog, IDCANCEL); return TRUE;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: {
            // A push button with the focus takes Enter itself; anywhere else it is the default's.
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
            // With no focus widget nothing matches and the default command is sent.
            for (DialogControl& c : dialog->controls) {
                if (c.widget == focus && isPushButton(*c.item)) {
                    clickControl(*dialog, c.item->id);
                    return TRUE;
                }
            }
            sendCommand(*dialog, defaultCommandId(*dialog));
            return TRUE;
        }
    }
    return FALSE;
}

// Creates the widget for one template item without showing or placing it. For a radio button it
// also stores a partner in the control, which destroy has to release.
GtkWidget* makeWidget(const DialogItem& item, DialogControl& control) {
    const char* text = item.text ? item.text : "";
    if (!isButtonClass(item)) {
        GtkWidget* label = gtk_label_new(text);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_label_set_yalign(GTK_LABEL(label), 0);
        // The stand-in for the template's font is wider; a text meant for one line stays on one.
        bool roomForLines = item.cy >= 16;
        // One line of text is 8 dialog units high, so 16 is the least that holds two: an item of
        // height 8 or 12 stays unwrapped. create widens such labels to their natural width.
        gtk_label_set_line_wrap(GTK_LABEL(label), (item.style & 0xF) != SS_LEFTNOWORDWRAP && roomForLines);
        return label;
    }
    switch (buttonType(item)) {
        case BS_AUTOCHECKBOX: return gtk_check_button_new_with_label(text);
        case BS_AUTORADIOBUTTON: {
            // A radio alone can't be cleared in GTK; a hidden partner in its group can take over.
            GtkWidget* radio = gtk_radio_button_new_with_label(nullptr, text);
            GtkWidget* partner = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(radio));
            // The partner is never put into a container, so nothing else would own it. Sinking the
            // floating reference makes it ours until destroy.
            g_object_ref_sink(partner);
            // The first radio of a GTK group starts out active; activating the partner leaves the
            // visible one unchecked.
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(partner), TRUE);
            control.partner = partner;
            return radio;
        }
        case BS_GROUPBOX: return gtk_frame_new(*text ? text : nullptr);
    }
    // Button types not listed above, the default push button among them, become plain buttons.
    return gtk_button_new_with_label(text);
}

// The group box whose rectangle holds a static text's, if one does.
const DialogItem* frameAround(const DialogTemplate& t, const DialogItem& text) {
    for (int i = 0; i < t.itemCount; ++i) {
        const DialogItem& f = t.items[i];
        if (!isButtonClass(f) || buttonType(f) != BS_GROUPBOX) continue;
        // Touching edges count as inside, and the first matching box in template order wins.
        if (text.x >= f.x && text.x + text.cx <= f.x + f.cx && text.y >= f.y &&
            text.y + text.cy <= f.y + f.cy)
            return &f;
    }
    return nullptr;
}

bool isGroupBox(const DialogItem& item) { return isButtonClass(item) && buttonType(item) == BS_GROUPBOX; }

// A control at its template position. A one-line text is measured shown and in the dialog,
// with the font it is drawn in: a hidden widget measures 0.
void place(GtkFixed* fixed, const DialogTemplate& t, BaseUnits units, DialogControl& c) {
    const DialogItem& item = *c.item;
    GtkWidget* widget = GTK_WIDGET(c.widget);
    int x = item.x * units.x / 4;
    int width = item.cx * units.x / 4;
    gtk_fixed_put(fixed, widget, x, item.y * units.y / 8);
    if (item.style & WS_VISIBLE) gtk_widget_show(widget);
    if (GTK_IS_LABEL(widget) && !gtk_label_get_line_wrap(GTK_LABEL(widget))) {
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_width(widget, &minimum, &natural);
        width = std::max(width, natural);  // a one-line text is not cut off
        // The stand-in font is wider than the template's, so a text placed to look
        // centred in its frame is centred there.
        if (const DialogItem* frame = frameAround(t, item)) {
            x = frame->x * units.x / 4 + (frame->cx * units.x / 4 - width) / 2;
            gtk_label_set_xalign(GTK_LABEL(widget), 0.5);
            gtk_fixed_move(fixed, widget, x, item.y * units.y / 8);
        }
    }
    gtk_widget_set_size_request(widget, width, item.cy * units.y / 8);
}

bool create(Dialog& dialog) {
    const DialogTemplate& t = *dialog.tmpl;
    installCompactStyle();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dialog.widget = window;
    g_object_set_data(G_OBJECT(window), kDialogData, &dialog);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "korvanel-dialog");
    gtk_window_set_title(GTK_WINDOW(window), t.caption ? t.caption : "");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_deletable(GTK_WINDOW(window), (t.style & WS_SYSMENU) != 0);
    if (!(t.style & WS_MINIMIZEBOX))
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (dialog.owner) gtkSetOwner(window, dialog.owner);
    if (t.style & DS_CENTERMOUSE)
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_MOUSE);
    else if (t.style & DS_CENTER)
        gtk_window_set_position(GTK_WINDOW(window), gtkWindowOf(dialog.owner) ? GTK_WIN_POS_CENTER_ON_PARENT
                                                                              : GTK_WIN_POS_CENTER);
    BaseUnits units = fontAndUnits(window, t);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, t.cx * units.x / 4, t.cy * units.y / 8);
    gtk_container_add(GTK_CONTAINER(window), fixed);
    GList* focusChain = nullptr;
    for (DialogControl& c : dialog.controls) {
        const DialogItem& item = *c.item;
        GtkWidget* widget = makeWidget(item, c);
        c.widget = widget;
        g_object_set_data(G_OBJECT(widget), kDialogData, &dialog);
        if (isButtonClass(item) && buttonType(item) != BS_GROUPBOX)
            g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), gpointer(intptr_t(item.id)));
        if (isButtonClass(item) && buttonType(item) == BS_DEFPUSHBUTTON) {
            gtk_widget_set_can_default(widget, TRUE);
            gtk_window_set_default(GTK_WINDOW(window), widget);
        }
        if (item.style & WS_TABSTOP) focusChain = g_list_append(focusChain, widget);
    }
    // Group boxes first, underneath: one put later lies over the controls it frames and
    // takes the pointer from them, so their tooltips never show.
    for (bool groupBoxes : {true, false})
        for (DialogControl& c : dialog.controls)
            if (isGroupBox(*c.item) == groupBoxes) place(GTK_FIXED(fixed), t, units, c);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (focusChain) gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focusChain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(focusChain);
    gtk_widget_show(fixed);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), nullptr);
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), nullptr);
    return true;
}

// The first tab stop in template order gets the focus; with none, the focus is left as it is.
void focusFirstTabStop(Dialog& dialog) {
    for (DialogControl& c : dialog.controls) {
        if (c.item->style & WS_TABSTOP) {
            gtk_widget_grab_focus(GTK_WIDGET(c.widget));
            return;
        }
    }
}

void runModal(Dialog& dialog) {
    // A template without WS_VISIBLE is not presented here, yet the loop below still runs. Each
    // iteration waits for an event and dispatches it, so the loop ends once something run from it
    // sets dialog.ended.
    if (dialog.tmpl->style & WS_VISIBLE) gtkPresent(dialog.widget);
    while (!dialog.ended) gtk_main_iteration();
}

// Clears the control pointers before the window goes, so that controlChanged and tooltipChanged do
// nothing from then on. Destroying the window takes its child widgets along; the radio partners
// are outside it and are released by hand.
void destroy(Dialog& dialog) {
    for (DialogControl& c : dialog.controls) {
        if (c.partner) g_object_unref(c.partner);
        c.partner = nullptr;
        c.widget = nullptr;
    }
    gtk_widget_destroy(GTK_WIDGET(dialog.widget));
    dialog.widget = nullptr;
    gtkFlushEvents();
}

void controlChanged(Dialog&, DialogControl& c) {
    if (!c.widget || !GTK_IS_TOGGLE_BUTTON(c.widget)) return;
    // GTK emits the signals inside the set_active call, so the flag has to be up just for its
    // duration.
    syncing = true;
    // A radio is cleared by activating its partner, so with a partner the value set is always TRUE
    // and the choice of target decides. A check box has none and takes its own state directly.
    GtkToggleButton* target = GTK_TOGGLE_BUTTON(c.checked || !c.partner ? c.widget : c.partner);
    gtk_toggle_button_set_active(target, c.partner ? TRUE : c.checked != 0);
    syncing = false;
}

// Takes the caption from the dialog's window state; the template's caption serves only at
// creation.
void captionChanged(Dialog& dialog) {
    if (dialog.widget) gtk_window_set_title(GTK_WINDOW(dialog.widget), dialog.window.caption.c_str());
}

void tooltipChanged(Dialog&, DialogControl& c) {
    // An empty text is passed as null, which removes the tooltip instead of showing an empty one.
    if (c.widget)
        gtk_widget_set_tooltip_text(GTK_WIDGET(c.widget), c.tooltip.empty() ? nullptr : c.tooltip.c_str());
}

void onDrop(GtkWidget* window, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
            gpointer) {
    std::vector<std::string> paths;
    if (gchar** uris = gtk_selection_data_get_uris(data)) {
        for (gchar** uri = uris; *uri; ++uri) {
            // A URI that names no local file gives null and is left out, so the list may be
            // shorter than the drop, or empty.
            if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
                paths.emplace_back(path);
                g_free(path);
            }
        }
        g_strfreev(uris);
    }
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (Dialog* dialog = dialogOfWidget(window)) dropFiles(*dialog, paths);
}

// Can be called again whenever acceptsFiles changes, and does nothing before create or after
// destroy.
void filesAccepted(Dialog& dialog) {
    GtkWidget* window = GTK_WIDGET(dialog.widget);
    if (!window) return;
    if (!dialog.acceptsFiles) {
        gtk_drag_dest_unset(window);
        return;
    }
    // With these defaults GTK itself does the highlighting and requests the data; onDrop just
    // receives it. The target list starts empty and the URI types are added next.
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(window);
    static const char kConnected[] = "korvanel-drop";
    // Turning drops off leaves the handler connected, so this mark on the window prevents a second
    // connection, which would deliver each drop twice.
    if (!g_object_get_data(G_OBJECT(window), kConnected)) {
        g_signal_connect(window, "drag-data-received", G_CALLBACK(onDrop), nullptr);
        g_object_set_data(G_OBJECT(window), kConnected, window);
    }
}

}  // namespace

// Measures on a throwaway window that is never shown. When the template is unknown or GTK can't
// start, it returns false and leaves both outputs untouched.
bool dialogBaseUnits(int templateId, int* baseX, int* baseY) {
    const DialogTemplate* t = findDialogTemplate(templateId);
    if (!t || !gtkSessionReady()) return false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    BaseUnits units = fontAndUnits(window, *t);
    gtk_widget_destroy(window);
    *baseX = units.x;
    *baseY = units.y;
    return true;
}

// The functions are matched to the fields of DialogImpl by position, so their order here matters.
const DialogImpl gtkDialogs{create,         focusFirstTabStop, runModal,       destroy,
                            controlChanged, captionChanged,    tooltipChanged, filesAccepted};

}  // namespace gtk
