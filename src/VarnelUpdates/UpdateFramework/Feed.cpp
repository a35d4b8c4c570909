#include "VarnelUpdates/UpdateFramework/Feed.h"

#include <nlohmann/json.hpp>

#include "VarnelUpdates/UpdateFramework/Base64.h"
#include "VarnelUpdates/UpdateFramework/BuildNumber.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"

namespace hoardwell::updates {

namespace {

using nlohmann::json;

// `what` names the field and what is wrong with it, so whoever publishes the feed can mend it.
FeedError malformed(const std::string& what) { return FeedError("The update feed is malformed: " + what + "."); }

std::string requiredText(const json& object, const char* key, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) throw malformed(where + key + " is missing");
    if (!found->is_string()) throw malformed(where + key + " is not a text");
    return found->get<std::string>();
}

bool isWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

FeedItem readItem(const json& object, const std::string& name) {
    if (!object.is_object()) throw malformed(name + " is not an object");
    const std::string where = name + ".";
    FeedItem item;
    item.version = requiredText(object, "version", where);
    item.build = requiredText(object, "build", where);
    if (!BuildNumber::parse(item.build)) throw malformed(where + "build is not dot-separated whole numbers");
    if (object.contains("notes")) item.notes = requiredText(object, "notes", where);
    item.url = requiredText(object, "url", where);
    if (!isWebAddress(item.url)) throw malformed(where + "url is not an http or https address");
    auto length = object.find("length");
    if (length == object.end()) throw malformed(where + "length is missing");
    if (!length->is_number_unsigned() || length->get<uint64_t>() == 0)
        throw malformed(where + "length is not a whole number above 0");
    item.length = length->get<uint64_t>();
    auto signature = decodeBase64(requiredText(object, "signature", where));
    if (!signature || signature->size() != 64)
        throw malformed(where + "signature is not the base64 text of a 64-byte signature");
    item.signature = *signature;
    return item;
}

json parse(std::string_view text, const std::string& name) {
    try {
        auto document = json::parse(text.begin(), text.end());
        if (!document.is_object()) throw malformed(name + " is not a JSON object");
        return document;
    } catch (const json::parse_error& failure) {
        throw malformed(name + " is not JSON (at byte " + std::to_string(failure.byte) + ")");
    }
}

}  // namespace

std::vector<FeedItem> readFeed(std::string_view body, std::string_view publicKey, bool requireSigned) {
    auto envelope = parse(body, "it");
    auto inner = requiredText(envelope, "feed", "");
    if (envelope.contains("signature")) {
        auto signature = decodeBase64(requiredText(envelope, "signature", ""));
        if (!signature || !verifyDetached(inner, *signature, publicKey))
            throw FeedError("The update feed's signature is invalid.");
    } else if (requireSigned) {
        throw FeedError("The update feed isn't signed.");
    }
    auto document = parse(inner, "the items document");
    auto items = document.find("items");
    if (items == document.end()) throw malformed("items is missing");
    if (!items->is_array()) throw malformed("items is not a list");
    std::vector<FeedItem> result;
    for (size_t index = 0; index < items->size(); ++index)
        result.push_back(readItem((*items)[index], "items[" + std::to_string(index) + "]"));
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
