#include "base/error.h"

#include <cstdio>

namespace base {

const char* programName = "korvanel";

namespace {
void toStderr(const char* text) { std::fprintf(stderr, "%s: %s", programName, text); }
ErrorSink errorSink = toStderr;
}  // namespace

void setErrorSink(ErrorSink sink) { errorSink = sink ? sink : toStderr; }

void showError(const char* text) { errorSink(text); }

}  // namespace base
