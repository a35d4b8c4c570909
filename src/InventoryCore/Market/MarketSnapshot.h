#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Date.h"

namespace hoardwell {

// One item's current listings in one house.
struct MarketRow {
    int64_t itemID = 0;
    std::string suffix{};  // tells variants of one item ID apart; "" for the plain item
    std::string name{};
    int64_t quality = 1;
    std::optional<int64_t> itemClass{};
    std::optional<int64_t> subclass{};
    std::optional<int64_t> minBuyout{};
    std::optional<int64_t> market{};
    std::optional<int64_t> median{};
    std::optional<int64_t> quantity{};
    std::optional<double> change24h{};
    std::optional<double> soldPerDay{};

    friend bool operator==(const MarketRow&, const MarketRow&) = default;
};

// The current listings of one house.
struct MarketSnapshot {
    std::string region{};
    std::string set{};
    std::string label{};
    std::string faction{};
    int64_t house = 0;
    Date updatedAt{};
    std::string itemURLTemplate{};  // "{id}" stands for the item ID
    std::vector<MarketRow> rows{};

    // The row of the variant the item's name ends with, else the plain row, else nothing.
    std::optional<MarketRow> row(int64_t itemID, std::string_view name) const;
    // The item's page on the service's site; nothing unless it is an http or https address.
    std::optional<std::string> itemURL(int64_t itemID) const;

    friend bool operator==(const MarketSnapshot&, const MarketSnapshot&) = default;
};

}  // namespace hoardwell
