/*
 * Holds the installed callbacks by value; an unset pump does nothing.
 */
#include "runtime/hooks.h"

namespace runtime {

namespace {
Hooks hooks;
}  // namespace

void setHooks(const Hooks& installed) { hooks = installed; }

void pumpMessages() {
    if (hooks.pumpMessages) hooks.pumpMessages();
}

}  // namespace runtime
