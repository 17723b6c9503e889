#pragma once
// A fresh directory under /tmp for a test, removed with everything in it at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "korvanel") {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

}  // namespace testing_support
