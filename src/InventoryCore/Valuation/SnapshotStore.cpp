#include "InventoryCore/Valuation/SnapshotStore.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "Platform/Files.h"
#include "Platform/Paths.h"
#include "Platform/UTF8.h"

namespace hoardwell::SnapshotStore {

namespace {

std::atomic<uint64_t> sequences{0};
std::mutex writeMutex;
// Per target: the sequence of the last snapshot written there by this process.
std::map<std::filesystem::path, uint64_t> lastWritten;

}  // namespace

std::filesystem::path supportDirectory() { return applicationSupportFolder(); }

uint64_t nextSequence() { return sequences.fetch_add(1) + 1; }

void write(const InventorySnapshot& snapshot, const std::filesystem::path& target, uint64_t sequence) {
    const std::filesystem::path key = std::filesystem::absolute(target).lexically_normal();
    std::lock_guard lock(writeMutex);
    const auto last = lastWritten.find(key);
    if (last != lastWritten.end() && sequence < last->second) return;
    std::filesystem::create_directories(target.parent_path().empty() ? "." : target.parent_path());
    // Writes of processes killed mid-write leave their temporary files; the first write of
    // this process clears them, while the lock keeps its own writes from starting.
    if (last == lastWritten.end()) removeAbandonedTemporaryFiles(target);
    writeFileAtomically(target, [&](const ByteSink& sink) { encodeSnapshot(snapshot, sink); });
    lastWritten[key] = sequence;
}

void write(const InventorySnapshot& snapshot, const std::filesystem::path& target) {
    write(snapshot, target, nextSequence());
}

InventorySnapshot read(const std::filesystem::path& source, SnapshotReadOptions options, size_t* itemCount) {
    // Read through a small buffer, which touches far less fresh memory than the whole
    // file's bytes would; only a file the quick read finds unusual is mapped whole.
    RegularFileReader file(source, maxFileBytes);
    std::optional<FileBytes> whole;
    return decodeSnapshotFromSource(
        [&](char* into, size_t capacity) { return file.read(into, capacity); },
        [&] { return whole.emplace(FileBytes::readRegular(source, maxFileBytes, snapshotTextPadding)).bytes(); },
        replacingInvalidUTF8(source.string()), options, itemCount);
}

}  // namespace hoardwell::SnapshotStore
