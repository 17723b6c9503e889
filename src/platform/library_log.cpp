/*
 * Hands lines to one process-wide sink; setting null drops them again.
 */
#include "platform/library_log.h"

namespace platform {

namespace {
LibraryLog sink = nullptr;
}

void setLibraryLog(LibraryLog log) { sink = log; }

void libraryLog(const char* line) {
    if (sink) sink(line);
}

}  // namespace platform
