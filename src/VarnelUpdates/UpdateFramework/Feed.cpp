#include "VarnelUpdates/UpdateFramework/Feed.h"

#include <nlohmann/json.hpp>

#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/BuildNumber.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"

namespace hoardwell::updates {

namespace {

using nlohmann::json;

FeedError malformed() { return FeedError("The update feed is malformed."); }

std::string requiredText(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) throw malformed();
    return found->get<std::string>();
}

bool isWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

FeedItem readItem(const json& object) {
    if (!object.is_object()) throw malformed();
    FeedItem item;
    item.version = requiredText(object, "version");
    item.build = requiredText(object, "build");
    if (object.contains("notes")) item.notes = requiredText(object, "notes");
    item.url = requiredText(object, "url");
    auto length = object.find("length");
    if (length == object.end() || !length->is_number_unsigned()) throw malformed();
    item.length = length->get<uint64_t>();
    auto signature = decodeBase64(requiredText(object, "signature"));
    if (!BuildNumber::parse(item.build) || !isWebAddress(item.url) || item.length == 0 || !signature ||
        signature->size() != 64)
        throw malformed();
    item.signature = *signature;
    return item;
}

json parse(std::string_view text) {
    auto document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) throw malformed();
    return document;
}

}  // namespace

std::vector<FeedItem> readFeed(std::string_view body, std::string_view publicKey, bool requireSigned) {
    auto envelope = parse(body);
    auto inner = requiredText(envelope, "feed");
    if (envelope.contains("signature")) {
        auto signature = decodeBase64(requiredText(envelope, "signature"));
        if (!signature || !verifyDetached(inner, *signature, publicKey))
            throw FeedError("The update feed's signature is invalid.");
    } else if (requireSigned) {
        throw FeedError("The update feed isn't signed.");
    }
    auto document = parse(inner);
    auto items = document.find("items");
    if (items == document.end() || !items->is_array()) throw malformed();
    std::vector<FeedItem> result;
    for (const auto& item : *items) result.push_back(readItem(item));
    return result;
}

std::optional<FeedItem> newestItem(const std::vector<FeedItem>& items, std::string_view currentBuild) {
    auto current = BuildNumber::parse(currentBuild);
    std::optional<FeedItem> best;
    std::optional<BuildNumber> bestBuild;
    for (const auto& item : items) {
        auto build = BuildNumber::parse(item.build);
        if (!build || (current && *build <= *current)) continue;
        if (!bestBuild || *build > *bestBuild) {
            best = item;
            bestBuild = build;
        }
    }
    return best;
}

std::string itemsDocument(const std::vector<FeedItem>& items) {
    json list = json::array();
    for (const auto& item : items) {
        list.push_back({{"version", item.version},
                        {"build", item.build},
                        {"notes", item.notes},
                        {"url", item.url},
                        {"length", item.length},
                        {"signature", encodeBase64(item.signature)}});
    }
    return json{{"items", list}}.dump(2);
}

std::optional<std::string> signedFeed(const std::string& itemsDocument, std::string_view secretKey) {
    auto signature = signDetached(itemsDocument, secretKey);
    if (!signature) return std::nullopt;
    return json{{"feed", itemsDocument}, {"signature", encodeBase64(*signature)}}.dump(2) + "\n";
}

std::string unsignedFeed(const std::string& itemsDocument) { return json{{"feed", itemsDocument}}.dump(2) + "\n"; }

}  // namespace hoardwell::updates
