/*
 * Keeps one process-wide holder, which setDialogBackend fills and dialogBackend asks for the table
 * to use.
 */
#include "platform/win/dialog_backend.h"

#include "platform/installed.h"

namespace win {

namespace {
platform::StartedOnce<DialogBackend> dialogs;
}  // namespace

void setDialogBackend(const DialogBackend* b, const DialogBackend* f) { dialogs.install(b, f); }

const DialogBackend& dialogBackend() { return dialogs.use("dialogs"); }

}  // namespace win
