#pragma once
// showError: tells the user of a failure that stops a run. The shell installs the sink that
// shows the modal "Korvanel Error" box; without one (krvtool, tests) the text goes to stderr.

namespace base {

// The name that starts the lines this code writes to stderr; krvtool sets its own.
extern const char* programName;

using ErrorSink = void (*)(const char* text);
void setErrorSink(ErrorSink sink);  // nullptr: stderr

void showError(const char* text);

}  // namespace base
