#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "InventoryCore/Valuation/InventorySnapshot.h"

// Where the application keeps its files, and snapshot.json on disk.
namespace hoardwell::SnapshotStore {

inline constexpr std::string_view fileName = "snapshot.json";

// The application's support folder; computed on each use, not created here.
std::filesystem::path supportDirectory();

// A number for a snapshot, taken when the snapshot is made: strictly increasing across the
// process and safe to take from any thread.
uint64_t nextSequence();

// Creates the parent folders, encodes the snapshot and replaces the target atomically.
// Writes are serialised within the process, and one whose sequence is lower than that of
// the last one written to the same target is dropped: a slow write of an earlier valuation
// never replaces a later one, whatever the snapshots' dates say (the clock may have been
// set back in between). Throws std::filesystem::filesystem_error or std::system_error.
void write(const InventorySnapshot& snapshot, const std::filesystem::path& target, uint64_t sequence);

// As above, with a sequence taken now.
void write(const InventorySnapshot& snapshot, const std::filesystem::path& target);

// Throws std::system_error when the file cannot be read, SnapshotDecodingError when it
// holds no snapshot.
InventorySnapshot read(const std::filesystem::path& source);

}  // namespace hoardwell::SnapshotStore
