#pragma once
// --record: one run, headless, with the recorder's backend in place, written to a file.
#include "platform/recorder/record_settings.h"

namespace shell {

// 0 the run was recorded to its end, 130 Ctrl-C ended it (the file is complete either way),
// otherwise runOnce's code or 1 when the file could not be written.
int recordOnce(const platform::recorder::RecordSettings& settings);

}  // namespace shell
