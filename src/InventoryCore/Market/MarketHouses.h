#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hoardwell {

// The region's auction-house sets as the price service lists them.
struct MarketHouses {
    struct HouseSet {
        std::string set{};
        std::string label{};
        std::optional<std::string> ruleset{};
        bool empty = false;
        // Faction name (as the document writes it) to house number; looked up in lower case.
        std::map<std::string, int64_t> houses{};

        friend bool operator==(const HouseSet&, const HouseSet&) = default;
    };

    std::string region{};
    std::optional<std::string> defaultSet{};
    std::vector<HouseSet> sets{};

    // The sets the service holds listings for, in document order.
    std::vector<HouseSet> usableSets() const;

    friend bool operator==(const MarketHouses&, const MarketHouses&) = default;
};

}  // namespace hoardwell
