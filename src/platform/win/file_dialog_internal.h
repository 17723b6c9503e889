#pragma once
// The parts of GetOpenFileNameA that the two implementations fill in.
#include <string>
#include <utility>
#include <vector>

#include "platform/win/file_dialog.h"

namespace win {

struct FileRequest {
    HWND owner;
    std::string title;
    std::string start;                                         // lpstrFile's text
    std::vector<std::pair<std::string, std::string>> filters;  // name, "*.A;*.B"
    size_t filterIndex;                                        // into filters
};

// True when the pattern list ("*.KRV;*.X") matches the name, in any letter case.
bool filterMatches(const std::string& patterns, const std::string& name);

}  // namespace win
