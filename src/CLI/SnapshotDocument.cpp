#include "CLI/SnapshotDocument.h"

#include <system_error>

#include "Platform/Files.h"

namespace hoardwell::cli {

namespace {

using Json = nlohmann::json;

bool hasKind(const Json& object, const char* member, Json::value_t kind) {
    auto found = object.find(member);
    if (found == object.end()) return false;
    if (kind == Json::value_t::number_integer) return found->is_number_integer();
    return found->type() == kind;
}

void require(const Json& object, const char* member, Json::value_t kind, const std::string& where) {
    if (!hasKind(object, member, kind))
        throw CommandError("snapshot.json is not an inventory snapshot: " + where + " has no valid \"" + member +
                           "\".");
}

void requireList(const Json& snapshot, const char* member) {
    require(snapshot, member, Json::value_t::array, "the snapshot");
    for (const auto& entry : snapshot[member])
        if (!entry.is_object())
            throw CommandError(std::string("snapshot.json is not an inventory snapshot: \"") + member +
                               "\" holds something other than records.");
}

}  // namespace

nlohmann::json loadSnapshot(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = readFile(file);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            throw CommandError("No inventory snapshot yet: " + file.string() +
                               " does not exist. Open Hoardwell and let it read your SavedVariables first.");
        throw CommandError("snapshot.json could not be read: " + std::string(error.what()));
    }
    auto snapshot = Json::parse(bytes, nullptr, false);
    if (snapshot.is_discarded() || !snapshot.is_object())
        throw CommandError("snapshot.json is not an inventory snapshot: it is not a JSON object.");

    require(snapshot, "generatedAt", Json::value_t::string, "the snapshot");
    require(snapshot, "folder", Json::value_t::string, "the snapshot");
    for (const char* list : {"characters", "items", "warnings", "totals"}) requireList(snapshot, list);

    for (const auto& item : snapshot["items"]) {
        for (const char* text : {"id", "key", "name", "decision", "reason"})
            require(item, text, Json::value_t::string, "an item");
        for (const char* number : {"itemID", "count", "value"})
            require(item, number, Json::value_t::number_integer, "an item");
        require(item, "holdings", Json::value_t::array, "an item");
    }
    return snapshot;
}

}  // namespace hoardwell::cli
