/*
 * Holds the one installed screen backend, which screen() hands out by way of platform::installed.
 */
#include "platform/win/screen.h"

#include "platform/installed.h"

namespace win {

namespace {
const ScreenBackend* current = nullptr;
}

void setScreenBackend(const ScreenBackend* backend) { current = backend; }
const ScreenBackend& screen() { return platform::installed(current, "screen"); }

}  // namespace win
