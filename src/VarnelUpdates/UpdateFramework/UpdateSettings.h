#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Date.h"

namespace hoardwell::updates {

// What the framework remembers per host bundle, kept as a small JSON file.
struct UpdateSettings {
    bool automaticallyChecks = false;
    bool automaticallyDownloads = false;
    std::optional<Date> lastCheckDate{};
    std::string skippedBuild{};

    friend bool operator==(const UpdateSettings&, const UpdateSettings&) = default;
};

// "<folder>/<identifier>.json"; characters other than letters, digits, '.', '-' and '_'
// become '_' so the identifier cannot leave the folder.
std::filesystem::path updateSettingsFile(const std::filesystem::path& folder, const std::string& bundleIdentifier);

// The file holds a few short entries; a larger one is not ours.
inline constexpr size_t maxUpdateSettingsBytes = 64 << 10;

// Entries that are missing or of the wrong kind take the given defaults, and so does a file
// that is no regular file of at most maxUpdateSettingsBytes: it is never waited for.
UpdateSettings loadUpdateSettings(const std::filesystem::path& file, const UpdateSettings& defaults);
// Creates the folder when needed and replaces the file atomically, at the target of a link
// to a regular file. Throws RefusedFileError, never writing, when the file is or leads to
// anything but a regular file; std::system_error when the write fails.
void saveUpdateSettings(const std::filesystem::path& file, const UpdateSettings& settings);

}  // namespace hoardwell::updates
