#pragma once
// krvtool's subcommands; each lives in a file of its own. argv[0] is the subcommand.

int packCommand(int argc, char** argv);     // pack MANIFEST -o OUT.krv
int listCommand(int argc, char** argv);     // list ARCHIVE
int unpackCommand(int argc, char** argv);   // unpack ARCHIVE INDEX [-o FILE]
int checkCommand(int argc, char** argv);    // check ARCHIVE
int imageCommand(int argc, char** argv);    // image IN.elf -o OUT.img
int pictureCommand(int argc, char** argv);  // picture IN.png -o OUT.pic
int partCommand(int argc, char** argv);     // part SOURCE... -o NAME.img [-- CFLAGS...]
int newCommand(int argc, char** argv);      // new DIR

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* usage;    // the arguments, after "krvtool "
    const char* summary;  // one line for the command list
    const char* options;  // its options for COMMAND --help, a line each; empty: none
};

extern const Command kCommands[];
const Command* findCommand(const char* name);  // null for an unknown name
// "krvtool: usage: krvtool COMMAND ..." for a command called wrongly; gives 2.
int usageError(const char* command);
