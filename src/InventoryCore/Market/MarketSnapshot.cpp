#include "InventoryCore/Market/MarketSnapshot.h"

#include "Platform/Numbers.h"
#include "Platform/WebAddress.h"

namespace hoardwell {

std::optional<MarketRow> MarketSnapshot::row(int64_t itemID, std::string_view name) const {
    const MarketRow* plain = nullptr;
    for (const auto& candidate : rows) {
        if (candidate.itemID != itemID) continue;
        if (candidate.suffix.empty()) {
            if (!plain) plain = &candidate;
        } else if (name.ends_with(candidate.suffix)) {
            return candidate;
        }
    }
    if (plain) return *plain;
    return std::nullopt;
}

std::optional<std::string> MarketSnapshot::itemURL(int64_t itemID) const {
    static constexpr std::string_view placeholder = "{id}";
    const std::string id = integerText(itemID);
    std::string address;
    size_t start = 0;
    for (;;) {
        size_t found = itemURLTemplate.find(placeholder, start);
        if (found == std::string::npos) break;
        address.append(itemURLTemplate, start, found - start);
        address += id;
        start = found + placeholder.size();
    }
    address.append(itemURLTemplate, start);
    if (!isWebAddress(address)) return std::nullopt;
    return address;
}

}  // namespace hoardwell
