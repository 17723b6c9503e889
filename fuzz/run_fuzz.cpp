// A whole headless run of any archive: script, images, pictures, music and the code parts
// in the sandbox. A quit limit ends what would hang (a part that never returns, a wait for
// a music position that never comes, a script byte that makes no progress).
#include "harness.h"
#include "platform/guest/guest_memory.h"
#include "platform/options.h"
#include "targets.h"

namespace fuzz {

int runInput(const uint8_t* data, size_t size) {
    setUp();
    platform::options.maxSeconds = 0.05;
    uint64_t before = guest::bytesInUse();
    useAsArchive(data, size);
    playOneRun();
    checkGuestBalance(before, "run");
    return 0;
}

}  // namespace fuzz

KORVANEL_FUZZ_ENTRY(fuzz::runInput)
