#include "platform/read_file.h"

namespace platform {

FILE* openForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

}  // namespace platform
