#pragma once
// A time limit for a whole program: when it runs out, the message goes to stderr and the
// program ends at once with status 1, wherever it is (a part's helper process ends with it).
namespace platform {

void startWatchdog(int seconds, const char* message);  // message lives as long as the program
void stopWatchdog();

}  // namespace platform
