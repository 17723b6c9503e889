#pragma once
// The stand-ins' drivers come from the backend installed at start-up; using one before
// that is a mistake of the program, reported as such.
#include <cstdio>
#include <cstdlib>

namespace platform {

template <typename Driver>
const Driver& installed(const Driver* driver, const char* what) {
    if (!driver) {
        std::fprintf(stderr, "korvanel: no %s: no platform backend was installed\n", what);
        std::abort();
    }
    return *driver;
}

// An installed driver that must start before use, with a fallback for when it can't: started
// on the first use after it is installed, and the answer kept until the next install.
template <typename Driver>
class StartedOnce {
public:
    void install(const Driver* driver, const Driver* fallback) {
        driver_ = driver;
        fallback_ = fallback ? fallback : driver;
        state_ = State::NotTried;
    }
    const Driver& fallback() const { return *fallback_; }
    bool tried() const { return state_ != State::NotTried; }
    bool started() const { return state_ == State::Ready; }
    void reset() { state_ = State::NotTried; }  // the next use starts the driver again
    // The driver, started if it had not been tried, or the fallback when it failed to start.
    const Driver& use(const char* what) {
        const Driver& chosen = installed(driver_, what);
        if (state_ == State::NotTried)
            state_ = !chosen.start || chosen.start() ? State::Ready : State::Failed;
        return state_ == State::Ready ? chosen : *fallback_;
    }

private:
    const Driver* driver_ = nullptr;
    const Driver* fallback_ = nullptr;
    enum class State { NotTried, Ready, Failed } state_ = State::NotTried;
};

}  // namespace platform
