/*
 * Turns file names into words of a make rule and writes one rule; names need unnameableInDepfile
 * first, since depfileWord passes line breaks through unchanged.
 */
#include "depfile.h"

#include <fstream>

std::string depfileWord(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\t' || c == '\\' || c == '#' || c == ':') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

const std::string* unnameableInDepfile(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (name.find_first_of("\n\r") != std::string::npos) return &name;
    return nullptr;
}

bool writeDepfile(const std::string& path, const std::string& target, const std::string& prerequisites) {
    std::ofstream out(path);
    out << depfileWord(target) << ": " << prerequisites << "\n";
    return bool(out);
}
