#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "VarnelUpdates/UpdateFramework/Bundle.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/TarArchive.h"

namespace hoardwell::updates {

inline constexpr const char* archiveLengthMismatch = "The update archive's length doesn't match the feed.";

// Throws UpdateError when the archive's length or Ed25519 signature differ from the item's.
void verifyArchive(std::string_view archive, const FeedItem& item, std::string_view publicKey);

// Unpacks a verified archive (the bundle's contents, "Contents/...") into a new hidden
// folder beside the host and checks that it is the host's application at the item's
// build. Returns the folder; on failure, a cancel included, nothing is left behind and
// UpdateError is thrown.
std::filesystem::path stageUpdate(std::string_view archive, const Bundle& host, const FeedItem& item,
                                  const CancelCheck& cancelled = {});

// Puts the staged bundle in the host's place in one exchange. Returns the folder that now
// holds the old bundle, for the caller to discard. Throws UpdateError; the host is
// untouched then.
std::filesystem::path swapInUpdate(const std::filesystem::path& staged, const Bundle& host);

void discardStagedUpdate(const std::filesystem::path& staged);

// The staging and old-bundle folders beside the host: what an install cut short (a crash,
// a power cut, a quit while a folder was being removed) left there.
std::vector<std::filesystem::path> leftoverStaging(const Bundle& host);
void removeLeftoverStaging(const Bundle& host);

}  // namespace hoardwell::updates
