#pragma once
// The rules that `--depfile` writes, for the build tool to remake an output when a file it
// was made from changes.
#include <string>
#include <vector>

// A file name as a word of a make rule: blanks, backslashes, '#' and ':' escaped, '$' doubled.
std::string depfileWord(const std::string& path);

// The first of `names` that no rule can hold (a line break ends a rule in make and ninja
// alike, whatever escapes it), or null.
const std::string* unnameableInDepfile(const std::vector<std::string>& names);

// "TARGET: PREREQUISITES" into the file at `path`; the target is escaped here, the
// prerequisites are rule text already (depfileWord's, or what gcc -MD wrote).
bool writeDepfile(const std::string& path, const std::string& target, const std::string& prerequisites);
