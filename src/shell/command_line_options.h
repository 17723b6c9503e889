#pragma once
// The table of command-line options: the parser, --help and the refusals all read it.
#include <span>
#include <string>

#include "shell/command_line.h"

namespace shell {

// What the options write into while the line is parsed.
struct ParsedLine {
    CommandLine result;
    bool recordOnly = false;  // --fps or --size came
};

// One option. Adding an option is adding one row to the table in command_line_options.cpp
// (and its entry to man/korvanel.1, in the same place, which a test checks):
//   {.name = "gdb", .help = "what it does, as --help says it", .take = [](ParsedLine& p, const char*) {...}},
// with .valueLabel (and .valueNeeded, .refusal) when it takes a value.
struct CommandLineOption {
    const char* name;                   // the long name, without "--"
    char shortName = 0;                 // its one-letter form, if it has one
    const char* valueLabel = nullptr;   // its value in --help ("DIR"); null: it takes none
    const char* valueNeeded = nullptr;  // "--NAME needs ..." when the value is missing; null: "a value"
    const char* help = "";              // its lines in --help, '\n' between them
    const char* refusal = nullptr;      // "REFUSAL: 'VALUE'" when take refuses the value
    bool (*take)(ParsedLine&, const char* value) = nullptr;  // false refuses the value
};

// Every option, in the order --help and the manual list them.
std::span<const CommandLineOption> commandLineOptions();

// The text of --help.
std::string usageText();

}  // namespace shell
