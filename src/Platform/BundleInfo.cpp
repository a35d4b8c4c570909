#include "Platform/BundleInfo.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

#include "Platform/Files.h"

namespace hoardwell {

std::filesystem::path infoPlistPath(const std::filesystem::path& bundle) {
    return bundle / "Contents" / "Info.plist";
}

std::optional<BundleInfo> BundleInfo::load(const std::filesystem::path& bundle) {
    // Far above any information dictionary; a FIFO or device in its place is no bundle.
    constexpr size_t maxInfoBytes = size_t{16} << 20;
    auto bytes = readRegularFileIfPresent(infoPlistPath(bundle), maxInfoBytes);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

std::optional<BundleInfo> BundleInfo::parse(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    if (plist_get_node_type(root) != PLIST_DICT) return std::nullopt;

    BundleInfo info;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, iterator, &key, &value);
        if (!key) break;
        std::string name(key);
        std::free(key);
        switch (plist_get_node_type(value)) {
        case PLIST_STRING: {
            char* text = nullptr;
            plist_get_string_val(value, &text);
            if (text) {
                info.entries_[name] = std::string(text);
                std::free(text);
            }
            break;
        }
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(value, &flag);
            info.entries_[name] = flag != 0;
            break;
        }
        case PLIST_UINT: {
            uint64_t number = 0;
            plist_get_uint_val(value, &number);
            if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                info.entries_[name] = static_cast<int64_t>(number);
            break;
        }
        default:
            break;
        }
    }
    std::free(iterator);
    return info;
}

std::optional<std::string> BundleInfo::text(const std::string& key) const {
    auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    if (auto* value = std::get_if<std::string>(&found->second)) return *value;
    return std::nullopt;
}

std::optional<bool> BundleInfo::boolean(const std::string& key) const {
    auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    if (auto* value = std::get_if<bool>(&found->second)) return *value;
    return std::nullopt;
}

}  // namespace hoardwell
