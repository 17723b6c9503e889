// korvanel: plays .KRV demo archives.
#include <cstdio>
#include <string>

#include "platform/gdb/gdb_server.h"
#include "platform/options.h"
#include "platform/sandbox/helper_process.h"
#include "shell/command_line.h"
#include "shell/record_run.h"
#include "shell/remembered.h"
#include "shell/startup.h"
#include "sound/kit_config.h"

int main(int argc, char** argv) {
    shell::CommandLine cl = shell::parseCommandLine(argc, argv);
    if (cl.exitNow) return cl.exitCode;
    // Without its helper no code part can run, and no demo is without one.
    if (const std::string missing = sandbox::helperMissing(); !missing.empty()) {
        std::fprintf(stderr, "korvanel: %s; install Korvanel again\n", missing.c_str());
        return 3;
    }
    // Listening before anything runs, so that a port in use is told at once.
    if (std::string why; platform::options.gdbPort >= 0 && !gdb::start(platform::options.gdbPort, why)) {
        std::fprintf(stderr, "korvanel: --gdb can't listen on 127.0.0.1:%d: %s\n", platform::options.gdbPort,
                     why.c_str());
        return 3;
    }
    if (cl.record) return shell::recordOnce(cl.recording);
    if (!cl.runOnce) shell::restoreRemembered(!cl.archives.empty());
    // On top of what Sound Setup remembered, for this launch only.
    if (cl.soundBufferFrames) sound::kitConfig.bufferFrames = cl.soundBufferFrames;
    shell::startUp();
    return cl.runOnce ? shell::runOnce(cl.archives) : shell::dialogLoop(cl.archives);
}
