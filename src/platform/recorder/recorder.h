#pragma once
// Recording a run to a video file. The recorder is a backend: its clock, audio output,
// screen and event source take the place of the headless ones, so that what runs above
// goes on as in any run while recorded time, not real time, passes.
#include <string>

#include "platform/recorder/record_settings.h"

namespace platform::recorder {

// Installs the recording's stand-ins (after the headless ones) and starts the encoder.
void startRecording(const RecordSettings& settings);

// After the run: the file is completed, or removed when !keep, and the summary line is
// printed. False, with a message on stderr, when the file could not be written.
bool finishRecording(bool keep);

bool recordingInterrupted();  // Ctrl-C (SIGINT or SIGTERM) ended it

}  // namespace platform::recorder
