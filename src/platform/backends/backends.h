#pragma once
// The bootstrap table of backends. A row names the driver of every stand-in, and
// installBackend puts them all in place together. --headless chooses headless; a desktop
// whose video or dialogs can't start (no display) falls back on headless's for those.
#include <string>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/picture.h"
#include "platform/record_settings.h"
#include "platform/sandbox/sandbox.h"
#include "platform/temp_files.h"
#include "platform/win/dialog_backend.h"
#include "platform/win/video_backend.h"

namespace backends {

struct Backend {
    const char* name;
    const win::VideoBackend* video;     // windows, screen, events
    const win::DialogBackend* dialogs;  // dialogs, file dialog, message box, Sound Setup
    const platform::AudioOutput* audio;
    const platform::TempFiles* tempFiles;  // null: the file system's
    const platform::Clock* clock;          // null: CLOCK_MONOTONIC
    sandbox::PartRunner runPart;           // null: a helper process per part
};

extern const Backend desktopBackend;   // SDL2 video and audio, GTK 3 dialogs (loaded when first shown)
extern const Backend headlessBackend;  // nothing shown, scripted dialogs, silent output
// --record: headless, in recorded time, the picture and the sound going into a video file;
// complete once setUpRecording has loaded the recorder.
extern const Backend& recorderBackend;
// The thumbnailer: headless, the picture for the thumbnail caught on the way
// (platform/headless/picture_catch.h), the music's temporary files kept in memory, so that a
// run writes nothing at all.
extern const Backend thumbnailBackend;
// Chooses the thumbnail row; the music's files, which go to $TMP and else to drive C: (made
// on demand), then have a place that is never made or touched.
void setUpThumbnail();
// What the thumbnail row caught: the first picture of more than one colour, else the last
// shown; null when none was.
const platform::Picture* thumbnailPicture();

const Backend* findBackend(const std::string& name);  // null when no row has the name
// The row given to chooseBackend, else the recorder once a recording is set up, headless
// with --headless, else desktop.
const Backend& chosenBackend();
void chooseBackend(const Backend& backend);

// Every audio output by name ("pipewire", "pulse", "alsa", "sdl", "silent"), for --audio-output and a row
// that lets the user choose one.
const platform::AudioOutput* findAudioOutput(const std::string& name);

void installBackend(const Backend& backend);

// A recording: set up before the backend is chosen (it loads the recorder, starts the
// encoder and takes Ctrl-C; false, with a message on stderr, when the recorder can't be
// loaded), finished after a set-up: the file is completed, or removed when !keep. False,
// with a message on stderr, when it could not be written.
bool setUpRecording(const platform::RecordSettings& settings);
bool finishRecording(bool keep);
bool recordingInterrupted();  // Ctrl-C ended it

}  // namespace backends
