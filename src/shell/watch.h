#pragma once
// --watch: when the archive is rebuilt, the run ends and starts again in the same window as
// soon as the new file is whole; when the demo ends by itself, the window waits for the next
// rebuild. Esc or the close box ends it all.
namespace shell {

extern bool watchArchive;  // --watch

void watchBeforeRun();  // watches the file archivePath names
// From the pump: the file changed, so the run is asked to end; cheap enough for every pump.
void noticeRebuild();
// After a run: whether to play it again. Waits, with the window answering, for a rebuild (when
// the run ended by itself) and then for the file to be whole and left alone for a moment;
// false when the user ended the run or quit while waiting.
bool playAgain(bool userEnded);

}  // namespace shell
