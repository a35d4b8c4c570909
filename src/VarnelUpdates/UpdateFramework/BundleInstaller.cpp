#include "VarnelUpdates/UpdateFramework/BundleInstaller.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

#include "Platform/UUID.h"
#include "VarnelUpdates/UpdateFramework/BuildNumber.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/UpdateFramework/TarArchive.h"
#include "VarnelUpdates/UpdateFramework/UpdateError.h"

namespace hoardwell::updates {

namespace {

constexpr const char* stagingPurpose = "update";
constexpr const char* oldBundlePurpose = "old";
constexpr size_t uuidLength = 36;

std::string siblingPrefix(const Bundle& host, const std::string& purpose) {
    return "." + host.path().filename().string() + "." + purpose + "-";
}

std::filesystem::path siblingPath(const Bundle& host, const std::string& purpose) {
    return host.path().parent_path() / (siblingPrefix(host, purpose) + makeUUID());
}

}  // namespace

void verifyArchive(std::string_view archive, const FeedItem& item, std::string_view publicKey) {
    if (archive.size() != item.length) throw UpdateError(archiveLengthMismatch);
    if (!verifyDetached(archive, item.signature, publicKey))
        throw UpdateError("The update archive's signature is invalid.");
}

std::filesystem::path stageUpdate(std::string_view archive, const Bundle& host, const FeedItem& item,
                                  const CancelCheck& cancelled) {
    auto staged = siblingPath(host, stagingPurpose);
    std::error_code error;
    if (!std::filesystem::create_directory(staged, error))
        throw UpdateError("The update couldn't be unpacked: " + error.message());
    try {
        unpackArchive(archive, staged, cancelled);
        auto bundle = Bundle::open(staged);
        if (!bundle || bundle->identifier() != host.identifier())
            throw UpdateError("The update archive doesn't hold this application.");
        auto stagedBuild = BuildNumber::parse(bundle->build());
        if (!stagedBuild || stagedBuild != BuildNumber::parse(item.build))
            throw UpdateError("The update archive's version doesn't match the feed.");
    } catch (const ArchiveError& failure) {
        discardStagedUpdate(staged);
        throw UpdateError(failure.what());
    } catch (...) {
        discardStagedUpdate(staged);
        throw;
    }
    return staged;
}

std::filesystem::path swapInUpdate(const std::filesystem::path& staged, const Bundle& host) {
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, host.path().c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            throw UpdateError("The update couldn't be installed: " + std::generic_category().message(errno));
        // Without an atomic exchange: move the old bundle aside, then the new one in.
        auto aside = siblingPath(host, oldBundlePurpose);
        std::error_code error;
        std::filesystem::rename(host.path(), aside, error);
        if (error) throw UpdateError("The update couldn't be installed: " + error.message());
        std::filesystem::rename(staged, host.path(), error);
        if (error) {
            std::error_code ignored;
            std::filesystem::rename(aside, host.path(), ignored);
            throw UpdateError("The update couldn't be installed: " + error.message());
        }
        return aside;
    }
    return staged;
}

void discardStagedUpdate(const std::filesystem::path& staged) {
    std::error_code ignored;
    std::filesystem::remove_all(staged, ignored);
}

std::vector<std::filesystem::path> leftoverStaging(const Bundle& host) {
    const std::string prefixes[] = {siblingPrefix(host, stagingPurpose), siblingPrefix(host, oldBundlePurpose)};
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(host.path().parent_path(), error)) {
        auto name = entry.path().filename().string();
        for (const auto& prefix : prefixes)
            if (name.starts_with(prefix) && name.size() == prefix.size() + uuidLength) found.push_back(entry.path());
    }
    return found;
}

void removeLeftoverStaging(const Bundle& host) {
    // Listed first, so a folder made while the others are removed is not taken for one.
    for (const auto& leftover : leftoverStaging(host)) discardStagedUpdate(leftover);
}

}  // namespace hoardwell::updates
