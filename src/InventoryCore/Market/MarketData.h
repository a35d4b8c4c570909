#pragma once

#include <optional>

#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Market/MarketHistory.h"
#include "InventoryCore/Market/MarketHouses.h"
#include "InventoryCore/Market/MarketSnapshot.h"

namespace hoardwell {

// The price picture of one refresh: the chosen house's listings, its history when it
// loaded, how the house was chosen and the region's houses.
struct MarketData {
    MarketSnapshot snapshot{};
    std::optional<MarketHistory> history{};
    HouseDetector::Choice choice{};
    MarketHouses houses{};
};

}  // namespace hoardwell
