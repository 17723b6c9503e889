#pragma once
// The rules that `--depfile` writes, for the build tool to remake an output when a file it
// was made from changes.
#include <string>

// A file name as a word of a make rule: blanks, backslashes and '#' escaped, '$' doubled.
std::string depfileWord(const std::string& path);

// "TARGET: PREREQUISITES" into the file at `path`; the target is escaped here, the
// prerequisites are rule text already (depfileWord's, or what gcc -MD wrote).
bool writeDepfile(const std::string& path, const std::string& target, const std::string& prerequisites);
