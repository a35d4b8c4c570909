#include "CLI/SnapshotFile.h"

#include <system_error>

#include "InventoryCore/Valuation/SnapshotStore.h"
#include "Platform/Files.h"

namespace hoardwell::cli {

InventorySnapshot loadSnapshot(const std::filesystem::path& file, SnapshotReadOptions options, size_t* itemCount) {
    try {
        return SnapshotStore::read(file, options, itemCount);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            throw CommandError("No inventory snapshot yet: " + file.string() +
                               " does not exist. Open Hoardwell and let it read your SavedVariables first.");
        throw CommandError("snapshot.json could not be read: " + std::string(error.what()));
    } catch (const RefusedFileError& error) {
        throw CommandError("snapshot.json could not be read: " + std::string(error.what()) + ".");
    } catch (const SnapshotDecodingError& error) {
        throw CommandError("snapshot.json is not an inventory snapshot: " + std::string(error.what()));
    }
}

}  // namespace hoardwell::cli
