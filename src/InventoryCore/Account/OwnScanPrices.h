#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "InventoryCore/Account/DayMap.h"

namespace hoardwell {

// The player's own Auctionator scan prices for one auction house.
struct OwnScanPrices {
    struct Entry {
        std::optional<int64_t> latest;  // latest lowest price, copper per item
        DayMap history;                 // lowest price per scan day
        DayMap available;               // quantity seen per scan day

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::string houseKey;  // "<realm> <faction>" as Auctionator names the house
    std::map<std::string, Entry> entries;  // by item key (InventoryRecord::auctionKey form)

    // The largest day number in any entry's history.
    std::optional<int64_t> latestDay() const;
    // Item ID to the positive history price on the latest day; "gr:" keys are left out.
    std::map<int64_t, int64_t> pricesOnLatestDay() const;

    friend bool operator==(const OwnScanPrices&, const OwnScanPrices&) = default;
};

}  // namespace hoardwell
