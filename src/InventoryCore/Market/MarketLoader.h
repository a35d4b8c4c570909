#pragma once

#include <optional>
#include <string>

#include "InventoryCore/Account/AccountData.h"
#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Market/MarketData.h"

namespace hoardwell::MarketLoader {

// One price refresh: the region's houses, the player's house (pinned, remembered, best
// match with the own scans, named like the realm, the service's default or the first),
// its current items and, when it loads, its history. Fetches run one after another.
// Throws the houses' or the chosen items' load error, or MarketDecodingError when no
// usable set holds a house for the player's faction.
MarketData load(const MarketClient& client, const std::string& region, const AccountData& account,
                const std::optional<std::string>& pinnedSet, const std::optional<HouseDetector::Choice>& remembered);

}  // namespace hoardwell::MarketLoader
