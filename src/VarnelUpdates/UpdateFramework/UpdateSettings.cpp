#include "VarnelUpdates/UpdateFramework/UpdateSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Platform/Files.h"

namespace hoardwell::updates {

std::filesystem::path updateSettingsFile(const std::filesystem::path& folder, const std::string& bundleIdentifier) {
    std::string name = bundleIdentifier;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) {
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '-' || c == '_';
            return !plain;
        },
        '_');
    if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; }))
        name = "_" + name;
    return folder / (name + ".json");
}

UpdateSettings loadUpdateSettings(const std::filesystem::path& file, const UpdateSettings& defaults) {
    UpdateSettings settings = defaults;
    auto bytes = readRegularFileIfPresent(file, maxUpdateSettingsBytes);
    if (!bytes) return settings;
    auto document = nlohmann::json::parse(*bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return settings;
    if (auto value = document.find("automaticallyChecksForUpdates"); value != document.end() && value->is_boolean())
        settings.automaticallyChecks = value->get<bool>();
    if (auto value = document.find("automaticallyDownloadsUpdates"); value != document.end() && value->is_boolean())
        settings.automaticallyDownloads = value->get<bool>();
    if (auto value = document.find("lastUpdateCheckDate"); value != document.end() && value->is_string())
        settings.lastCheckDate = parseISO8601(value->get<std::string>());
    if (auto value = document.find("skippedBuild"); value != document.end() && value->is_string())
        settings.skippedBuild = value->get<std::string>();
    return settings;
}

void saveUpdateSettings(const std::filesystem::path& file, const UpdateSettings& settings) {
    nlohmann::json document{{"automaticallyChecksForUpdates", settings.automaticallyChecks},
                            {"automaticallyDownloadsUpdates", settings.automaticallyDownloads}};
    if (settings.lastCheckDate) document["lastUpdateCheckDate"] = formatISO8601(*settings.lastCheckDate);
    if (!settings.skippedBuild.empty()) document["skippedBuild"] = settings.skippedBuild;
    std::filesystem::create_directories(file.parent_path());
    const auto target = replaceableFile(file);
    if (!target) throw RefusedFileError(file, "not a regular file");
    writeFileAtomically(*target, document.dump(2) + "\n");
}

}  // namespace hoardwell::updates
