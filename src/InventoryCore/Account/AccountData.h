#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "InventoryCore/Account/CharacterInventory.h"
#include "InventoryCore/Account/OwnScanPrices.h"
#include "Platform/Date.h"

namespace hoardwell {

// What one read of a SavedVariables folder found.
struct AccountData {
    std::filesystem::path folder;
    std::vector<CharacterInventory> characters;  // richest first
    std::vector<OwnScanPrices> ownScans;          // sorted by houseKey, each house once
    std::map<int64_t, int64_t> vendorPrices;      // item ID to copper
    Date readAt;

    // The house named "<realm> <faction>" of the first character, else the house with the
    // most entries (the earliest on a tie); nullptr when there are no houses. Points into
    // ownScans.
    const OwnScanPrices* primaryScans() const;
};

}  // namespace hoardwell
