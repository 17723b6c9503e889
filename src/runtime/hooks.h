#pragma once
// What the runtime needs from the program above it, installed by the shell at start-up:
// the run, the gates and the music wait pump messages through it.

namespace runtime {

struct Hooks {
    void (*pumpMessages)() = nullptr;
};

void setHooks(const Hooks& hooks);

// The installed pump; nothing before setHooks (a runtime driven without the shell).
void pumpMessages();

}  // namespace runtime
