#include "platform/gtk/backend.h"

#include "platform/gtk/session.h"

namespace win {

const DialogBackend gtkDialogBackend{gtkSessionReady, &gtkDialogs,   gtkOpenFile,
                                     gtkFileNotice,   gtkMessageBox, gtkSoundSetup};

}  // namespace win
