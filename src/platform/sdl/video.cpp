#include "platform/sdl/video.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/desktop_name.h"

namespace sdl {

using namespace win;  // the Windows-shaped stand-ins this driver implements

namespace {

// A name in SDL_VIDEODRIVER, which may be a comma-separated list.
bool asked(const char* driver) {
    const char* list = std::getenv("SDL_VIDEODRIVER");
    if (!list) return false;
    std::string names = std::string(",") + list + ",";
    for (char& c : names) c = char(std::tolower(static_cast<unsigned char>(c)));
    return names.find(std::string(",") + driver + ",") != std::string::npos;
}

bool hasX11Display() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// SDL tries X11 first, and Wayland when X11 has no display or Wayland is asked for.
bool waylandWillBeTried() {
    const char* list = std::getenv("SDL_VIDEODRIVER");
    if (list && *list) return asked("wayland");
    return !hasX11Display();
}

// SDL 2.26's Wayland driver dies of SIGSEGV in its start on some compositors (a headless
// weston), so it is started once in a child first; a child that dies or hangs tells us not
// to try it here. Kept for the process: the answer does not change between runs.
enum class Probe { NotRun, Starts, Fails, Dies };

Probe probeWayland(std::string* why) {
    static Probe answer = Probe::NotRun;
    static std::string reason;
    if (answer != Probe::NotRun) {
        *why = reason;
        return answer;
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return Probe::Starts;  // no probe; trust the driver
    if (child == 0) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
        _exit(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetNumVideoDisplays() > 0 ? 0 : 1);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        reason = "the Wayland compositor did not answer";
        answer = Probe::Dies;
    } else if (WIFSIGNALED(status)) {
        reason = std::string("SDL's Wayland video crashed starting on this compositor (") +
                 strsignal(WTERMSIG(status)) + ")";
        answer = Probe::Dies;
    } else {
        answer = WEXITSTATUS(status) == 0 ? Probe::Starts : Probe::Fails;
    }
    *why = reason;
    return answer;
}

bool initWith(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (SDL_GetNumVideoDisplays() >= 1) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no video display");
    return false;
}

bool noDisplay(const std::string& why) {
    std::fprintf(stderr, "korvanel: no display (%s); nothing will be shown\n", why.c_str());
    return false;
}

}  // namespace

bool startVideo() {
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    // SIGINT and SIGTERM keep their usual meaning; SDL would turn them into a quit event
    // that nobody reads while a dialog is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window drawn on the CPU goes to the display as it is (shared memory on X11), not
    // through a renderer of SDL's own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The dialogs' class (GTK's), so that a desktop groups the run's window with them and
    // finds the desktop entry's StartupWMClass.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", platform::kDesktopName);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", platform::kDesktopName);
    // Where Wayland dies or fails, X11 if there is one.
    const bool wayland = waylandWillBeTried();
    std::string why;
    const Probe probe = wayland ? probeWayland(&why) : Probe::Starts;
    bool started = probe != Probe::Dies && initWith(nullptr);
    if (!started && wayland && hasX11Display()) {
        if (probe != Probe::Dies) why = "Wayland could not be used";
        std::fprintf(stderr, "korvanel: %s; using X11 instead\n", why.c_str());
        started = initWith("x11");
    }
    if (!started) return noDisplay(probe == Probe::Dies ? why : SDL_GetError());
    // SDL plays on without a display, on its offscreen driver, where nobody sees a thing:
    // only a driver that was asked for by name counts then.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !asked(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY leads to one");
    }
    return true;
}

// SDL 2.26 on Wayland crashes making a window after another was destroyed; a fresh start
// of its video for every run avoids that, and takes a full-screen surface down for sure.
// Elsewhere SDL stays up: nothing needs it, and every start is one more chance to fail.
// False: the video goes on.
bool stopVideo() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "wayland") != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

const VideoBackend video{startVideo, &windows, &screen, &events, stopVideo};

}  // namespace sdl
