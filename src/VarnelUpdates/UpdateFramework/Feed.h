#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hoardwell::updates {

// One release in the feed. The archive's signature covers the archive's bytes.
struct FeedItem {
    std::string version;  // shown to people, "1.2.0"
    std::string build;    // compared with the bundle's CFBundleVersion
    std::string notes;    // plain text
    std::string url;      // the archive, http or https
    uint64_t length = 0;  // the archive's size in bytes
    std::string signature;  // 64 bytes, Ed25519

    friend bool operator==(const FeedItem&, const FeedItem&) = default;
};

// A feed lists a few releases; a longer download is refused before it is read.
inline constexpr uint64_t maxFeedBytes = 1 << 20;

class FeedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The feed is a JSON object {"feed": "<items document>", "signature": "<base64>"} whose
// signature (optional unless required) covers the items document's exact bytes; the
// items document is {"items": [{"version", "build", "notes", "url", "length",
// "signature"}, ...]}. A signature that is present must verify.
std::vector<FeedItem> readFeed(std::string_view body, std::string_view publicKey, bool requireSigned);

// The item with the highest build above the current one, if any.
std::optional<FeedItem> newestItem(const std::vector<FeedItem>& items, std::string_view currentBuild);

std::string itemsDocument(const std::vector<FeedItem>& items);
// Nothing when the secret key is not an Ed25519 secret key.
std::optional<std::string> signedFeed(const std::string& itemsDocument, std::string_view secretKey);
std::string unsignedFeed(const std::string& itemsDocument);

}  // namespace hoardwell::updates
