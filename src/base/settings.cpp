#include "base/settings.h"

#include <cstring>

namespace base {

Settings settings;
char archivePath[256];
bool ddrawAvailable = false;
bool appActive = false;

void setArchivePathFromArgs(int count, const char* const* words) {
    size_t length = 0;
    auto put = [&](char c) {
        if (c != '"' && length < sizeof archivePath - 1) archivePath[length++] = c;
    };
    for (int i = 0; i < count; ++i) {
        if (i > 0) put(' ');
        for (const char* p = words[i]; *p; ++p) put(*p);
    }
    archivePath[length] = '\0';
}

}  // namespace base
