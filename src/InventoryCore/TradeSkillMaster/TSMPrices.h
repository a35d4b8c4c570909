#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "InventoryCore/TradeSkillMaster/TSMItem.h"
#include "Platform/Date.h"

namespace hoardwell {

// TradeSkillMaster's figures for one realm and region. Readers build one only with an
// update time and at least one item.
struct TSMPrices {
    enum class Origin { desktopApp, publicFiles };

    Origin origin = Origin::desktopApp;
    std::string realm{};   // lower case
    std::string region{};  // lower case
    Date updatedAt{};      // when TradeSkillMaster produced the realm figures
    std::optional<Date> regionUpdatedAt{};
    std::unordered_map<int64_t, TSMItem> items{};

    friend bool operator==(const TSMPrices&, const TSMPrices&) = default;
};

std::string_view rawValue(TSMPrices::Origin origin);
std::optional<TSMPrices::Origin> originFromRaw(std::string_view raw);
// "TradeSkillMaster desktop app" or "TradeSkillMaster public price files".
std::string_view label(TSMPrices::Origin origin);

}  // namespace hoardwell
