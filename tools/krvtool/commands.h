#pragma once
// krvtool's subcommands; each lives in a file of its own. argv[0] is the subcommand.

int packCommand(int argc, char** argv);     // pack MANIFEST -o OUT.krv [-q]
int listCommand(int argc, char** argv);     // list ARCHIVE
int unpackCommand(int argc, char** argv);   // unpack ARCHIVE INDEX [-o FILE]
int imageCommand(int argc, char** argv);    // image IN.elf -o OUT.img
int pictureCommand(int argc, char** argv);  // picture IN.png -o OUT.pic
