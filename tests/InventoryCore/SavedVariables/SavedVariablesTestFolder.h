#pragma once

#include <fstream>
#include <string>

#include "TestSupport/TemporaryFolder.h"

namespace hoardwell::testing {

// A SavedVariables folder the test fills with addon files.
struct SavedVariablesFolder {
    TemporaryFolder root;

    void write(const std::string& name, const std::string& contents) const {
        std::ofstream(root.path / name, std::ios::binary) << contents;
    }
};

}  // namespace hoardwell::testing
