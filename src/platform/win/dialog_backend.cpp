#include "platform/win/dialog_backend.h"

#include "platform/installed.h"

namespace win {

namespace {
const DialogBackend* backend = nullptr;
const DialogBackend* fallback = nullptr;
enum class State { NotTried, Ready, Failed } state = State::NotTried;
}  // namespace

void setDialogBackend(const DialogBackend* b, const DialogBackend* f) {
    backend = b;
    fallback = f ? f : b;
    state = State::NotTried;
}

const DialogBackend& dialogBackend() {
    const DialogBackend& chosen = platform::installed(backend, "dialogs");
    if (state == State::NotTried) state = !chosen.start || chosen.start() ? State::Ready : State::Failed;
    return state == State::Ready ? chosen : *fallback;
}

}  // namespace win
