/*
 * Builds one make rule and writes it over whatever the file held.
 */
#include "depfile.h"

#include <fstream>

std::string depfileWord(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '\\' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

bool writeDepfile(const std::string& path, const std::string& target, const std::string& prerequisites) {
    std::ofstream out(path);
    out << depfileWord(target) << ": " << prerequisites << "\n";
    return bool(out);
}
