#pragma once

#include <filesystem>
#include <stdexcept>

#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"

namespace hoardwell::cli {

// A failure the command-line tool reports on standard error with exit status 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The snapshot the application last wrote, with what the command needs of it. Throws
// CommandError when there is none yet, or it cannot be read or decoded. `itemCount` as for
// SnapshotStore::read.
InventorySnapshot loadSnapshot(const std::filesystem::path& file, SnapshotReadOptions options, size_t* itemCount);

}  // namespace hoardwell::cli
