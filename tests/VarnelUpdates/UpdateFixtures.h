#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "VarnelUpdates/UpdateFramework/Bundle.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/PropertyList.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/TarArchive.h"

namespace hoardwell::testing {

inline constexpr const char* hostName = "Hoardwell";

// Base64 of `count` bytes (0x01, 0x02, ...).
std::string keyTextOfLength(size_t count);

// A bundle at "<directory>/<identifier>.app" with the given information dictionary and
// an executable "Contents/MacOS/Hoardwell" holding `executable`.
updates::Bundle writeBundle(const std::filesystem::path& bundlePath, const updates::InfoDictionary& info,
                            const std::string& executable);

// The information dictionary of a Hoardwell build at `build` signed with `keys`.
updates::InfoDictionary releaseInfo(const std::string& identifier, const std::string& version,
                                    const std::string& build, const updates::SigningKeyPair& keys);

// An update archive of a release bundle holding the dictionary and the executable text.
std::string releaseArchive(const updates::InfoDictionary& info, const std::string& executable);

updates::FeedItem signedItem(const std::string& archive, const std::string& version, const std::string& build,
                             const std::string& url, const updates::SigningKeyPair& keys);

// Runs the event loop until `condition` holds; false when it still does not after the
// patience a busy machine needs.
bool eventually(const std::function<bool()>& condition);

// Every file and folder below `root`: relative path -> contents (files) or "folder",
// with the owner's execute bit marked.
std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& root);

}  // namespace hoardwell::testing
