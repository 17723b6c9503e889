#pragma once
// The program's resources as Windows keeps them in its image: dialog templates and icon
// groups by numeric id. The data itself lives in resources/; these are its shapes and the
// calls that find it.
#include <cstdint>

#include "platform/win/types.h"

namespace win {

constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004u;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;

// One control of a dialog template; positions and sizes in dialog units.
struct DialogItem {
    int32_t id;             // -1 for none
    const char* className;  // "BUTTON" or "STATIC"
    DWORD style;
    DWORD exStyle;
    int16_t x, y, cx, cy;
    const char* text;
};

struct DialogTemplate {
    bool extended;  // DLGTEMPLATEEX rather than DLGTEMPLATE
    DWORD style;
    DWORD exStyle;
    int16_t x, y, cx, cy;
    const char* menu;       // null: none
    const char* className;  // null: the dialog class
    const char* caption;
    int16_t pointSize;
    int16_t weight;  // extended form only, as in LOGFONT (400 normal)
    bool italic;
    uint8_t charset;
    const char* fontName;
    const DialogItem* items;
    int itemCount;
};

// One image of an icon group: palette indices, one byte a pixel, top row first.
struct IconImage {
    int width, height;
    int colourCount;          // 16 or 256
    const uint32_t* palette;  // 0xRRGGBB, colourCount entries
    const uint8_t* pixels;    // width * height indices
    const uint8_t* mask;      // width * height, 1 where the pixel is transparent
};

struct IconGroup {
    const IconImage* images;
    int imageCount;
};

constexpr int kProgramIcon = 107;  // the icon group of the program's windows and dialogs

const DialogTemplate* findDialogTemplate(int id);  // null when the program has none
const IconGroup* findIconGroup(int id);

// A resource named by number, as MAKEINTRESOURCEA gives it.
inline const char* MAKEINTRESOURCEA(int id) { return reinterpret_cast<const char*>(uintptr_t(uint16_t(id))); }
inline bool IS_INTRESOURCE(const char* name) { return (uintptr_t(name) >> 16) == 0; }

inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);

HINSTANCE GetModuleHandleA(const char* name);           // null name: the program, whose resources these are
HICON LoadIconA(HINSTANCE instance, const char* name);  // an IconGroup, or null
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
const IconGroup* iconGroupOf(HICON icon);  // what LoadIconA gave, for a window backend

}  // namespace win
