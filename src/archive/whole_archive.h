#pragma once
// Whether a file is a whole archive, as a writer that has finished leaves it: for waiting
// until a rebuilt archive is complete before it is played (--watch).
#include <string>

namespace archive {

// Empty when the header, the directory and every entry it names lie within the file;
// otherwise what is missing, as a phrase.
std::string missingFromArchive(const char* path);

}  // namespace archive
