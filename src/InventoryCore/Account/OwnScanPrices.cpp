#include "InventoryCore/Account/OwnScanPrices.h"

#include <algorithm>

#include "Platform/Numbers.h"

namespace hoardwell {

std::optional<int64_t> OwnScanPrices::latestDay() const {
    std::optional<int64_t> latest;
    for (const auto& [key, entry] : entries) {
        if (entry.history.empty()) continue;
        int64_t day = entry.history.rbegin()->first;
        if (!latest || day > *latest) latest = day;
    }
    return latest;
}

std::map<int64_t, int64_t> OwnScanPrices::pricesOnLatestDay() const {
    std::map<int64_t, int64_t> prices;
    std::optional<int64_t> day = latestDay();
    if (!day) return prices;
    for (const auto& [key, entry] : entries) {
        std::optional<int64_t> itemID = parseInt64(key);
        if (!itemID) continue;
        auto price = entry.history.find(*day);
        if (price == entry.history.end() || price->second <= 0) continue;
        prices[*itemID] = price->second;
    }
    return prices;
}

}  // namespace hoardwell
