#pragma once
// The calls that are the platform's, made to fail to compile in the portable folders: the
// build gives every file there this header first (-include), so a call to one of them is an
// error that names the way through the platform instead. Only free functions are caught;
// members of the same name (a stream's open and close) are other functions and stay
// allowed, as is the standard library's own use of them out of line.
//
// Each is declared as the C library declares it (noexcept where it is), so that a system
// header seen later, directly or through a standard header, agrees with it.
#include <cstdio>
#include <ctime>

#if defined(__GNUC__) && !defined(__clang__)  // clang takes the attribute on a first declaration only
#define KORVANEL_PLATFORM_CALL(instead) __attribute__((__error__("is the platform's: " instead)))
#else
#define KORVANEL_PLATFORM_CALL(instead)
#endif

extern "C" {
// Files: through platform::openForReading, createFile, createStream, tempFiles().
FILE* fopen(const char*, const char*) KORVANEL_PLATFORM_CALL("use platform::openForReading or createStream");
FILE* freopen(const char*, const char*, FILE*) KORVANEL_PLATFORM_CALL("use platform::openForReading");
FILE* tmpfile() KORVANEL_PLATFORM_CALL("use platform::tempFiles()");
char* tmpnam(char*) noexcept KORVANEL_PLATFORM_CALL("use platform::tempFiles()");
int remove(const char*) noexcept KORVANEL_PLATFORM_CALL("files go through the platform");
int rename(const char*, const char*) noexcept KORVANEL_PLATFORM_CALL("files go through the platform");
int open(const char*, int, ...) KORVANEL_PLATFORM_CALL("use platform::openForReading or createFile");
int openat(int, const char*, int, ...) KORVANEL_PLATFORM_CALL("use platform::createFileAt");
int creat(const char*, unsigned) KORVANEL_PLATFORM_CALL("use platform::createFile");
int mkstemp(char*) KORVANEL_PLATFORM_CALL("use platform::tempFiles()");
int unlink(const char*) noexcept KORVANEL_PLATFORM_CALL("files go through the platform");
int mkdir(const char*, unsigned) noexcept KORVANEL_PLATFORM_CALL("folders go through the platform");
int rmdir(const char*) noexcept KORVANEL_PLATFORM_CALL("folders go through the platform");
int chdir(const char*) noexcept KORVANEL_PLATFORM_CALL("the player never changes its folder");
int access(const char*, int) noexcept KORVANEL_PLATFORM_CALL("files go through the platform");

// The environment: through platform::driveCDir, configDir, tmpVariable and the options.
char* getenv(const char*) noexcept
    KORVANEL_PLATFORM_CALL("use platform::driveCDir, configDir or tmpVariable");
char* secure_getenv(const char*) noexcept KORVANEL_PLATFORM_CALL("the environment is read in the platform");
int setenv(const char*, const char*, int) noexcept
    KORVANEL_PLATFORM_CALL("the environment is the platform's");
int unsetenv(const char*) noexcept KORVANEL_PLATFORM_CALL("the environment is the platform's");
int putenv(char*) noexcept KORVANEL_PLATFORM_CALL("the environment is the platform's");

// Processes and signals: the sandbox starts the only other process; termination.h takes Ctrl-C.
int system(const char*) KORVANEL_PLATFORM_CALL("the player runs no commands");
FILE* popen(const char*, const char*) KORVANEL_PLATFORM_CALL("the player runs no commands");
int fork() noexcept KORVANEL_PLATFORM_CALL("the sandbox starts the helper");
int execv(const char*, char* const*) noexcept KORVANEL_PLATFORM_CALL("the sandbox starts the helper");
int execvp(const char*, char* const*) noexcept KORVANEL_PLATFORM_CALL("the sandbox starts the helper");
int raise(int) noexcept KORVANEL_PLATFORM_CALL("signals are the platform's (termination.h)");
int kill(int, int) noexcept KORVANEL_PLATFORM_CALL("signals are the platform's (termination.h)");

// Time: platform::nowNs and the Clock stand-in, which a test or a recording replaces.
time_t time(time_t*) noexcept KORVANEL_PLATFORM_CALL("use platform::nowNs");
clock_t clock() noexcept KORVANEL_PLATFORM_CALL("use platform::nowNs");
unsigned sleep(unsigned) KORVANEL_PLATFORM_CALL("waits go through the platform");
int usleep(unsigned) KORVANEL_PLATFORM_CALL("waits go through the platform");
}

#undef KORVANEL_PLATFORM_CALL
