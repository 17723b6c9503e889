#include "base/error.h"

#include <cstdio>

namespace base {

namespace {
void toStderr(const char* text) { std::fprintf(stderr, "korvanel: %s", text); }
ErrorSink errorSink = toStderr;
}  // namespace

void setErrorSink(ErrorSink sink) { errorSink = sink ? sink : toStderr; }

void showError(const char* text) { errorSink(text); }

}  // namespace base
