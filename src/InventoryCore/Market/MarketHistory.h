#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Date.h"

namespace hoardwell {

// One day of one item; `minBuyout` or `market` is present in every decoded point.
struct HistoryPoint {
    Date date{};
    std::optional<int64_t> minBuyout{};
    std::optional<int64_t> market{};
    std::optional<int64_t> median{};
    std::optional<int64_t> quantity{};

    friend bool operator==(const HistoryPoint&, const HistoryPoint&) = default;
};

// Keys "date" (ISO 8601, whole seconds, Z) and the present figures; reading requires "date".
void to_json(nlohmann::json& json, const HistoryPoint& point);
void from_json(const nlohmann::json& json, HistoryPoint& point);

// The daily price series of one house.
struct MarketHistory {
    int64_t house = 0;
    std::vector<Date> days{};
    // Item ID to one slot per position of the document's day list; empty slots are days
    // without a usable point.
    std::unordered_map<int64_t, std::vector<std::optional<HistoryPoint>>> items{};

    // The item's points in day order; empty when the item is not listed.
    std::vector<HistoryPoint> points(int64_t itemID) const;

    friend bool operator==(const MarketHistory&, const MarketHistory&) = default;
};

}  // namespace hoardwell

template <>
struct std::hash<hoardwell::HistoryPoint> {
    size_t operator()(const hoardwell::HistoryPoint& point) const noexcept;
};
