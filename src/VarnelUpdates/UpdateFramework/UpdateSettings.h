#pragma once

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

// Entries that are missing or of the wrong kind take the given defaults.
UpdateSettings loadUpdateSettings(const std::filesystem::path& file, const UpdateSettings& defaults);
// Creates the folder when needed and replaces the file atomically; throws std::system_error.
void saveUpdateSettings(const std::filesystem::path& file, const UpdateSettings& settings);

}  // namespace hoardwell::updates
