#pragma once
// The headless dialogs: what tests script instead of a user. Each modal dialog takes the
// next steps from one queue; a dialog that finds the queue empty is closed (id 2), as if
// the user had closed it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/dialog_backend.h"
#include "platform/win/file_dialog_internal.h"

namespace headless {

// The dialogs of headless runs: scripted as below. The message box and the notices of the
// open-file dialog go to stderr.
extern const win::DialogBackend dialogs;

void click(int controlId);  // a mouse click: automatic buttons change state, then WM_COMMAND
void pressEscape();         // WM_COMMAND with id 2
void pressEnter();          // WM_COMMAND with the default push button's id
void closeBox();            // WM_COMMAND with id 2
void dropFiles(std::vector<std::string> paths);  // dragged from a file manager and let go
// Runs inside the dialog shown at that step, e.g. to read IsDlgButtonChecked.
void inspect(std::function<void(win::HWND dialog)> step);

// Answers of the open-file dialog, in order: a name as the user types it, or nullopt for
// Cancel. A name that is refused (not found) takes the next answer; none left is Cancel.
void answerFileDialog(std::optional<std::string> typed);

// Answers of Sound Setup, in order: OK with these values, or nullopt for Cancel. None left
// is Cancel.
void answerSoundSetup(std::optional<win::SoundSetupValues> values);

void reset();  // forgets every step and answer, and the records below

std::vector<int> dialogsShown();                   // template ids, in the order the dialogs came up
int closedForLackOfSteps();                        // dialogs that ran out of steps and were closed
std::vector<win::FileRequest> fileDialogsShown();  // what each open-file dialog was asked
// What each Sound Setup was offered, and the values it started with.
std::vector<std::pair<win::SoundSetupChoices, win::SoundSetupValues>> soundSetupsShown();

}  // namespace headless
