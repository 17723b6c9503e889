#pragma once
// The program's one message loop during a run.
namespace shell {

// Drains the messages for mainWindow and returns once none waits and the program is
// active; while inactive it waits for messages. The quit message calls abortRun; while
// a part runs the pump then returns at once so that the part can be left.
void pumpMessages();

}  // namespace shell
