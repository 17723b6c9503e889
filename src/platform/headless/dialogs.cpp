/*
 * Plays dialogs from a script: the public functions append steps and answers to queues, and the
 * backend functions take them from the front as dialogs run. Steps are shared by all modal
 * dialogs, while file and sound dialogs have answer queues of their own. What was shown is
 * recorded beside them until reset(), which empties queues and records together, so one test's
 * leftovers don't reach the next.
 */
#include "platform/headless/dialogs.h"

#include <cstdio>
#include <deque>
#include <string>

#include "platform/win/dialog_internal.h"
#include "platform/win/file_dialog_internal.h"
#include "platform/win/message_box.h"

namespace headless {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

enum class StepKind { Click, Command, Enter, Inspect, Drop };

// The kind decides which field counts: id for Click and Command, inspect for Inspect, paths for
// Drop; Enter uses none.
struct Step {
    StepKind kind;
    int id;
    std::function<void(HWND)> inspect;
    std::vector<std::string> paths;
};

std::deque<Step> steps;
std::deque<std::optional<std::string>> fileAnswers;
std::vector<int> shownIds;
std::vector<FileRequest> fileRequests;
std::deque<std::optional<SoundSetupValues>> soundAnswers;
std::vector<std::pair<SoundSetupChoices, SoundSetupValues>> soundSetups;
// Goes up once per dialog at most, since runModal() leaves its loop right after counting.
int ranDry = 0;

bool create(Dialog& dialog) {
    shownIds.push_back(dialog.templateId);
    return true;
}

void focusFirstTabStop(Dialog&) {}

// Runs steps until one of them ends the dialog; steps left over stay queued for the next dialog.
void runModal(Dialog& dialog) {
    while (!dialog.ended) {
        if (steps.empty()) {
            ++ranDry;
            sendCommand(dialog, IDCANCEL);
            // The dialog's own handler may ignore the cancel command, so it is ended by force
            // rather than leaving the test hanging.
            if (!dialog.ended) {
                std::fprintf(stderr, "korvanel: a headless dialog would not close; ended as -1\n");
                EndDialog(&dialog.window, -1);
            }
            break;
        }
        // Copied and popped before it runs: the step outlives its queue entry, and a dialog opened
        // while it runs starts with the step after it.
        Step step = steps.front();
        steps.pop_front();
        switch (step.kind) {
            case StepKind::Click:
                if (!findControl(dialog, step.id))
                    std::fprintf(stderr, "korvanel: headless click on control %d, which this dialog lacks\n",
                                 step.id);
                // A missing control is only reported; the click is still passed on.
                clickControl(dialog, step.id);
                break;
            case StepKind::Command: sendCommand(dialog, step.id); break;
            // The default button is looked up when the step runs, not when it was queued, so it is
            // the one the dialog has at that moment.
            case StepKind::Enter: sendCommand(dialog, defaultCommandId(dialog)); break;
            case StepKind::Inspect: step.inspect(&dialog.window); break;
            case StepKind::Drop: dropFiles(dialog, step.paths); break;
        }
    }
}

void destroy(Dialog&) {}
void controlChanged(Dialog&, DialogControl&) {}
void captionChanged(Dialog&) {}
void tooltipChanged(Dialog&, DialogControl&) {}
void filesAccepted(Dialog&) {}

const DialogImpl templateDialogs{create,         focusFirstTabStop, runModal,       destroy,
                                 controlChanged, captionChanged,    tooltipChanged, filesAccepted};

bool openFile(const FileRequest& request, std::string& typed) {
    // Recorded before the answer is looked up, so a request that ends as Cancel is listed too.
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return false;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    // A queued nullopt uses up its turn, unlike an empty queue; in both cases typed is left as it
    // was.
    if (!answer) return false;
    typed = *answer;
    return true;
}

void fileNotice(const FileRequest&, const std::string& text) {
    std::fprintf(stderr, "korvanel: %s\n", text.c_str());
}

// Returns at once and takes no step from the queue.
int messageBox(HWND, const char*, const char*, UINT) { return IDOK; }  // MessageBoxA wrote it to stderr

bool soundSetup(HWND, const SoundSetupChoices& choices, SoundSetupValues& values) {
    // The values are stored before an answer overwrites them, so the record keeps what the dialog
    // started with.
    soundSetups.emplace_back(choices, values);
    if (soundAnswers.empty()) return false;
    std::optional<SoundSetupValues> answer = soundAnswers.front();
    soundAnswers.pop_front();
    if (!answer) return false;
    values = *answer;
    return true;
}

}  // namespace

const DialogBackend dialogs{nullptr, &templateDialogs, openFile, fileNotice, messageBox, soundSetup};

void click(int controlId) { steps.push_back({StepKind::Click, controlId, {}}); }
void pressEscape() { steps.push_back({StepKind::Command, IDCANCEL, {}}); }
void pressEnter() { steps.push_back({StepKind::Enter, 0, {}}); }
void closeBox() { steps.push_back({StepKind::Command, IDCANCEL, {}}); }
void inspect(std::function<void(HWND)> step) { steps.push_back({StepKind::Inspect, 0, std::move(step)}); }
void dropFiles(std::vector<std::string> paths) { steps.push_back({StepKind::Drop, 0, {}, std::move(paths)}); }
void answerFileDialog(std::optional<std::string> typed) { fileAnswers.push_back(std::move(typed)); }
void answerSoundSetup(std::optional<SoundSetupValues> values) { soundAnswers.push_back(std::move(values)); }

void reset() {
    steps.clear();
    fileAnswers.clear();
    shownIds.clear();
    fileRequests.clear();
    soundAnswers.clear();
    soundSetups.clear();
    ranDry = 0;
}

std::vector<int> dialogsShown() { return shownIds; }
int closedForLackOfSteps() { return ranDry; }

std::vector<FileRequest> fileDialogsShown() { return fileRequests; }
std::vector<std::pair<SoundSetupChoices, SoundSetupValues>> soundSetupsShown() { return soundSetups; }

}  // namespace headless
