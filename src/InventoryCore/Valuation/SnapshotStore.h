#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"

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
// set back in between). The first write to a target in the process first removes the
// temporary files that writes of processes no longer running left beside it.
// Throws std::filesystem::filesystem_error or std::system_error.
void write(const InventorySnapshot& snapshot, const std::filesystem::path& target, uint64_t sequence);

// As above, with a sequence taken now.
void write(const InventorySnapshot& snapshot, const std::filesystem::path& target);

// The largest file read accepts: ten times the snapshot of the largest accounts seen.
inline constexpr size_t maxFileBytes = size_t{512} << 20;

// Reads only a regular file of at most maxFileBytes, holding one copy of its bytes (mapped
// from the system's file cache where it can); error texts of the decoder name the file's
// path. `itemCount` as for decodeSnapshot. Throws std::system_error when the file cannot be
// read, RefusedFileError when it is not a regular file or too large,
// SnapshotDecodingError when it holds no snapshot, std::bad_alloc without the memory.
InventorySnapshot read(const std::filesystem::path& source, SnapshotReadOptions options = {},
                       size_t* itemCount = nullptr);

}  // namespace hoardwell::SnapshotStore
