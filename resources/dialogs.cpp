// Dialog 101 (the settings dialog) and dialog 108 (About), control by control.
#include "platform/win/resources.h"
#include "platform/win/windows.h"

namespace win {

namespace {

// The style bits every control in both dialogs shares; each item adds its own kind and tab stop or
// group bits.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Table order is not screen order: the right-hand buttons read from the top as 1011, 1014, 1, 1015
// and 2, at y 10, 30, 50, 70 and 90. The check boxes at x 20 sit under the radio button they go
// with: 1018 below 1000, and 1006, 1008 and 1017 below 1003. The default button style is on 1014,
// not on the OK button.
const DialogItem kSettingsItems[] = {
    {1, "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 135, 50, 125, 15, "OK - Run Demo"},
    {2, "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 135, 90, 125, 15, "Cancel"},
    {1000, "BUTTON", kChild | BS_AUTORADIOBUTTON, 0, 10, 15, 85, 10, "Fullscreen DirectDraw"},
    {1003, "BUTTON", kChild | BS_AUTORADIOBUTTON, 0, 10, 50, 95, 10, "Standard Windows GUI"},
    {-1, "BUTTON", kChild | BS_GROUPBOX, 0, 5, 5, 123, 105, "Select Screentype"},
    {1006, "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 20, 65, 98, 10, "Run only when active"},
    {1008, "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 20, 80, 77, 10, "Double windowsize"},
    {1009, "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 10, 115, 108, 10, "Save Debug File"},
    {1011, "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 135, 10, 125, 15, "Midas Audio Config"},
    {1014, "BUTTON", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 135, 30, 125, 15, "Load .KRV file"},
    {1015, "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 135, 70, 125, 15, "About"},
    {1017, "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 20, 95, 95, 10, "Always on Top"},
    {1018, "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 20, 30, 95, 10, "Resize to fullscreen"},
};

// Filled by position, so the values must keep the order of DialogTemplate's fields. The extended
// style, font weight and charset are zero here, where kAbout gives its own. The item count comes
// from the array, so a new control needs only its line in the table.
const DialogTemplate kSettings = {
    false,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER |
        DS_SETFONT | DS_3DLOOK,
    0,
    0,
    0,
    271,
    130,
    nullptr,
    nullptr,
    "Korvanel",
    8,
    0,
    false,
    0,
    "MS Sans Serif",
    kSettingsItems,
    int(sizeof kSettingsItems / sizeof kSettingsItems[0]),
};

// The texts all have id -1, so an id can't single one out. The last item belongs near the top: at
// y 31 it lies inside the group box, which spans y 5 to 60.
const DialogItem kAboutItems[] = {
    {1, "BUTTON", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 65, 120, 50, 14, "OK"},
    {-1, "STATIC", kChild | SS_LEFTNOWORDWRAP | WS_GROUP, 0, 60, 20, 44, 8, "Korvanel 1.04"},
    {-1, "STATIC", kChild | SS_LEFT | WS_GROUP, 0, 15, 45, 153, 8,
     "For use with Gloam, Vesk and Amber Sleet .KRV files."},
    {-1, "STATIC", kChild | SS_LEFT | WS_GROUP, 0, 5, 60, 72, 8, "Original system design:"},
    {-1, "BUTTON", kChild | BS_GROUPBOX, 0, 0, 5, 185, 55, ""},
    {-1, "STATIC", kChild | SS_LEFT | WS_GROUP, 0, 15, 75, 114, 8, "The Korvanel demo crew"},
    {-1, "STATIC", kChild | SS_LEFT | WS_GROUP, 0, 5, 90, 73, 8, "Win32 Implementation:"},
    {-1, "STATIC", kChild | SS_LEFT | WS_GROUP, 0, 15, 105, 86, 8, "The Korvanel team"},
    {-1, "STATIC", kChild | SS_LEFT | WS_GROUP, 0, 57, 31, 53, 8, "Korvanel Crew"},
};

// The same values as FW_NORMAL and DEFAULT_CHARSET in the Windows headers.
constexpr int16_t kFwNormal = 400;
constexpr uint8_t kDefaultCharset = 1;

const DialogTemplate kAbout = {
    true,
    WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_CENTERMOUSE | DS_SETFOREGROUND | DS_SETFONT,
    WS_EX_STATICEDGE | WS_EX_NOPARENTNOTIFY,
    0,
    0,
    187,
    141,
    nullptr,
    nullptr,
    "About Korvanel",
    8,
    kFwNormal,
    false,
    kDefaultCharset,
    "MS Sans Serif",
    kAboutItems,
    int(sizeof kAboutItems / sizeof kAboutItems[0]),
};

}  // namespace

// The result points to constant data that lasts as long as the program, so a caller must not free
// it. An unknown id gives null.
const DialogTemplate* findDialogTemplate(int id) {
    switch (id) {
        case 101: return &kSettings;
        case 108: return &kAbout;
    }
    return nullptr;
}

}  // namespace win
