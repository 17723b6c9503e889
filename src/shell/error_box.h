#pragma once
// showError: the modal "Korvanel Error" box, owned by the run's window when one exists.

namespace shell {

void showError(const char* text);

}  // namespace shell
