#pragma once
// The error sink of the player: the modal "Korvanel Error" box, owned by the run's window
// when one exists. Installed by startUp.

namespace shell {

void showErrorBox(const char* text);

}  // namespace shell
