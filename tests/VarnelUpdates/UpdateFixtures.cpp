#include "VarnelUpdates/UpdateFixtures.h"

#include <QTest>

#include "Platform/Files.h"
#include "TestSupport/Patience.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/InfoKeys.h"

namespace hoardwell::testing {

std::string keyTextOfLength(size_t count) {
    std::string bytes;
    for (size_t index = 0; index < count; ++index) bytes.push_back(static_cast<char>(index + 1));
    return updates::encodeBase64(bytes);
}

updates::Bundle writeBundle(const std::filesystem::path& bundlePath, const updates::InfoDictionary& info,
                            const std::string& executable) {
    std::filesystem::create_directories(bundlePath / "Contents" / "MacOS");
    writeFileAtomically(bundlePath / "Contents" / "Info.plist", updates::xmlPropertyList(info));
    auto binary = bundlePath / "Contents" / "MacOS" / hostName;
    writeFileAtomically(binary, executable);
    std::filesystem::permissions(binary, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return *updates::Bundle::open(bundlePath);
}

updates::InfoDictionary releaseInfo(const std::string& identifier, const std::string& version,
                                    const std::string& build, const updates::SigningKeyPair& keys) {
    return {{"CFBundleIdentifier", identifier},
            {"CFBundleName", std::string(hostName)},
            {"CFBundleShortVersionString", version},
            {"CFBundleVersion", build},
            {updates::infokeys::publicKey, updates::encodeBase64(keys.publicKey)}};
}

std::string releaseArchive(const updates::InfoDictionary& info, const std::string& executable) {
    TemporaryFolder folder;
    auto bundle = folder.path / "Release.app";
    writeBundle(bundle, info, executable);
    updates::TarWriter writer;
    writer.addFolder(bundle);
    return writer.finish();
}

updates::FeedItem signedItem(const std::string& archive, const std::string& version, const std::string& build,
                             const std::string& url, const updates::SigningKeyPair& keys) {
    return {version, build, "What's new in " + version + ":\n• Faster reads\n<b>not bold</b>", url, archive.size(),
            *updates::signDetached(archive, keys.secretKey)};
}

bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, patienceMilliseconds); }

std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        auto name = entry.path().lexically_relative(root).generic_string();
        auto status = entry.symlink_status();
        if (std::filesystem::is_directory(status)) {
            snapshot[name] = "folder";
        } else {
            bool executable = (status.permissions() & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
            snapshot[name] = (executable ? "x:" : "-:") + readFile(entry.path());
        }
    }
    return snapshot;
}

}  // namespace hoardwell::testing
