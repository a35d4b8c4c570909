#include "InventoryCore/Market/MarketHouses.h"

namespace hoardwell {

std::vector<MarketHouses::HouseSet> MarketHouses::usableSets() const {
    std::vector<HouseSet> usable;
    for (const auto& houseSet : sets)
        if (!houseSet.empty) usable.push_back(houseSet);
    return usable;
}

}  // namespace hoardwell
