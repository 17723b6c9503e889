#pragma once
// The error sink of the player: the modal "Korvanel Error" box, owned by the run's window
// when one exists. Installed by startUp.

namespace shell {

void showErrorBox(const char* text);
// The box's text on stderr alone: --run must never wait for someone to press OK.
void printError(const char* text);

}  // namespace shell
