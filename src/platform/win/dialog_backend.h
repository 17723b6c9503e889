#pragma once
// What shows the dialogs: the modal template dialogs, the open-file dialog, the message box
// and Sound Setup, from one toolkit. It is started on first use, so that runs without a
// dialog never touch it; when it can't start, the fallback (headless) shows them instead.
#include <string>

#include "platform/win/sound_setup.h"
#include "platform/win/types.h"

namespace win {

struct DialogImpl;
struct FileRequest;

struct DialogBackend {
    bool (*start)();  // null: nothing to start; false: it has no display
    const DialogImpl* dialogs;
    // The user's answer: a file name as typed or picked. False: cancelled or not shown.
    bool (*openFile)(const FileRequest& request, std::string& typed);
    // Tells the user why an answer was refused.
    void (*fileNotice)(const FileRequest& request, const std::string& text);
    int (*messageBox)(HWND owner, const char* text, const char* caption, UINT type);
    bool (*soundSetup)(HWND owner, const SoundSetupChoices& choices, SoundSetupValues& values);
};

void setDialogBackend(const DialogBackend* backend, const DialogBackend* fallback);
const DialogBackend& dialogBackend();  // started on first use; the fallback when it can't

}  // namespace win
