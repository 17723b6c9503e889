#include "shell/record_run.h"

#include "platform/backends/backends.h"
#include "shell/startup.h"

namespace shell {

int recordOnce(const platform::RecordSettings& settings) {
    if (!backends::setUpRecording(settings)) return 3;
    startUp();
    const int code = runOnce();
    // A run that never started leaves no file; one whose part failed leaves all it recorded.
    if (!backends::finishRecording(code == 0 || code == 4)) return 1;
    if (code == 0 && backends::recordingInterrupted()) return 130;
    return code;
}

}  // namespace shell
