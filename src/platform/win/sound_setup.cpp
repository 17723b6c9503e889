/*
 * Hands the sound settings dialog to the installed dialog backend and returns its answer.
 */
#include "platform/win/sound_setup.h"

#include "platform/win/dialog_backend.h"

namespace win {

bool SoundSetupDialog(HWND owner, const SoundSetupChoices& choices, SoundSetupValues& values) {
    return dialogBackend().soundSetup(owner, choices, values);
}

}  // namespace win
