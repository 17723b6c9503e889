#pragma once
// The player's part arena outside a run, for the commands that unpack entries with the
// player's own code: reserved after openArchive (which chose its size), released before
// closeArchive.
bool reserveArena();  // false with a message
void releaseArena();
