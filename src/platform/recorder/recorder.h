#pragma once
// Recording a run to a video file. The recorder is a row of the table of backends: its
// clock, audio output and video drivers take the place of the headless ones, so that what
// runs above goes on as in any run while recorded time, not real time, passes. It is a
// module of its own, loaded only for a recording (platform/backends/driver_modules.h).
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/record_settings.h"
#include "platform/win/video_backend.h"

namespace recorder {

// Headless windows, pictures into the file; the clock and the audio output are recorded
// time's (platform/recorded_time.h).
extern const win::VideoBackend recordedVideo;
extern const win::EventSource recordedEvents;  // waits pass in recorded time; its end quits

// Starts the encoder and takes Ctrl-C; before the row is installed.
void startRecording(const platform::RecordSettings& settings);

// After the run: the file is completed, or removed when !keep, and the summary line is
// printed. False, with a message on stderr, when the file could not be written.
bool finishRecording(bool keep);

bool recordingInterrupted();  // Ctrl-C (SIGINT or SIGTERM) ended it

// What the module hands the program: the row's drivers and the three calls above.
struct RecorderDriver {
    const win::VideoBackend* video;
    const platform::AudioOutput* audio;
    const platform::Clock* clock;
    void (*start)(const platform::RecordSettings& settings);
    bool (*finish)(bool keep);
    bool (*interrupted)();
};

}  // namespace recorder

// The module's one entry point.
extern "C" [[gnu::visibility("default")]] const recorder::RecorderDriver* korvanel_recorder_driver();
