#include "InventoryCore/Account/AccountData.h"

namespace hoardwell {

const OwnScanPrices* AccountData::primaryScans() const {
    if (!characters.empty()) {
        const CharacterInventory& first = characters.front();
        std::string key = first.realm + " " + first.faction;
        for (const OwnScanPrices& house : ownScans)
            if (house.houseKey == key) return &house;
    }
    const OwnScanPrices* largest = nullptr;
    for (const OwnScanPrices& house : ownScans)
        if (!largest || house.entries.size() > largest->entries.size()) largest = &house;
    return largest;
}

}  // namespace hoardwell
