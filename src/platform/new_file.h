#pragma once
// Creating the files the program writes in a directory it chose or the user named as a
// folder, so that nobody else who can write there (or planted a link there earlier) can
// send the bytes elsewhere: the last component is never followed when it is a symbolic
// link, and a file that must be new is created only if nothing of its name is there, in the
// same call that opens it, so no check can go stale before the write.
#include <cstdio>
#include <string>

namespace platform {

enum class IfThere { Refuse, Replace };

struct Created {
    int fd = -1;         // open for writing, close-on-exec; -1 when it failed
    bool taken = false;  // Refuse: something of that name is there (a file, a link, anything)
    std::string error;   // why it failed, for a message
};

// `name` (a single component) in the directory open as `dirFd`, with mode `mode` as the umask
// leaves it. Replace empties a regular file that is there; anything else of that name (a
// link, a FIFO, a device) is refused.
Created createFileAt(int dirFd, const std::string& name, IfThere ifThere, unsigned mode = 0644);

// The same for a path: its directory is taken as the path names it, the last component never.
Created createFile(const std::string& path, IfThere ifThere, unsigned mode = 0644);

// A directory opened for createFileAt (following links, as its user named it), or -1 with
// the reason in `error`.
int openDirectory(const std::string& path, std::string& error);

// createFile as a stdio stream opened "wb"; null with the reason in `error`.
FILE* createStream(const std::string& path, IfThere ifThere, std::string& error);

}  // namespace platform
