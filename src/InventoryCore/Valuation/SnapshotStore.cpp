#include "InventoryCore/Valuation/SnapshotStore.h"

#include <map>
#include <mutex>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "Platform/Files.h"
#include "Platform/Paths.h"
#include "Platform/UTF8.h"

namespace hoardwell::SnapshotStore {

namespace {

std::mutex writeMutex;
// Per target: the generation time of the last snapshot written there by this process.
std::map<std::filesystem::path, Date> lastWritten;

}  // namespace

std::filesystem::path supportDirectory() { return applicationSupportFolder(); }

void write(const InventorySnapshot& snapshot, const std::filesystem::path& target) {
    const std::filesystem::path key = std::filesystem::absolute(target).lexically_normal();
    std::lock_guard lock(writeMutex);
    if (auto last = lastWritten.find(key); last != lastWritten.end() && snapshot.generatedAt < last->second) return;
    std::filesystem::create_directories(target.parent_path().empty() ? "." : target.parent_path());
    writeFileAtomically(target, encodeSnapshot(snapshot));
    lastWritten[key] = snapshot.generatedAt;
}

InventorySnapshot read(const std::filesystem::path& source, SnapshotReadOptions options) {
    const std::string bytes = readRegularFile(source, maxFileBytes, snapshotTextPadding);
    return decodePaddedSnapshot(bytes, replacingInvalidUTF8(source.string()), options);
}

}  // namespace hoardwell::SnapshotStore
