#pragma once

#include <filesystem>

#include "Platform/UUID.h"

namespace hoardwell::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("hoardwell-test-" + makeUUID());
    TemporaryFolder() { std::filesystem::create_directories(path); }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

}  // namespace hoardwell::testing
