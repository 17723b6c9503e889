#pragma once
// The settings dialog (101) that comes before every run, and the About dialog (108).
#include "platform/win/types.h"

namespace shell {

enum class DialogChoice { Ok, Cancel };

// Registers the window class, shows the settings dialog; Cancel also when it can't be shown.
DialogChoice runSettingsDialog(win::HINSTANCE instance);

win::LRESULT settingsDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT aboutDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Control ids of dialog 101.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdFullscreen = 1000;
constexpr int kIdWindowed = 1003;
constexpr int kIdRunOnlyWhenActive = 1006;
constexpr int kIdDoubleSize = 1008;
constexpr int kIdSaveDebugFile = 1009;
constexpr int kIdSoundConfig = 1011;
constexpr int kIdLoadFile = 1014;
constexpr int kIdAbout = 1015;
constexpr int kIdAlwaysOnTop = 1017;
constexpr int kIdResizeToFullscreen = 1018;

constexpr int kSettingsDialog = 101;
constexpr int kAboutDialog = 108;

}  // namespace shell
