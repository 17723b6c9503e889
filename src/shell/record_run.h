#pragma once
// --record: one run with the recorder's row of backends in place, written to a file.
#include "platform/record_settings.h"

namespace shell {

// 0 the run was recorded to its end, 130 Ctrl-C ended it (the file is complete either way),
// 3 the recorder could not be loaded, otherwise runOnce's code or 1 when the file could
// not be written.
int recordOnce(const platform::RecordSettings& settings);

}  // namespace shell
