#include "shell/record_run.h"

#include "platform/recorder/recorder.h"
#include "shell/startup.h"

namespace shell {

int recordOnce(const platform::recorder::RecordSettings& settings) {
    platform::recorder::startRecording(settings);
    const int code = runOnce();
    // A run that never started leaves no file.
    if (!platform::recorder::finishRecording(code == 0)) return 1;
    if (code == 0 && platform::recorder::recordingInterrupted()) return 130;
    return code;
}

}  // namespace shell
