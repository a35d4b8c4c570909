#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace hoardwell {

// TradeSkillMaster's figures for one item; amounts are copper per unit.
struct TSMItem {
    std::optional<int64_t> marketValue{};
    std::optional<int64_t> minBuyout{};
    std::optional<int64_t> recent{};
    std::optional<int64_t> historical{};
    std::optional<int64_t> regionMarketValue{};
    std::optional<int64_t> regionAverageSale{};
    std::optional<double> saleRate{};
    std::optional<double> soldPerDay{};

    friend bool operator==(const TSMItem&, const TSMItem&) = default;
};

// An object with the field names as keys, absent fields left out; every key optional when read.
void to_json(nlohmann::json& json, const TSMItem& item);
void from_json(const nlohmann::json& json, TSMItem& item);

}  // namespace hoardwell

template <>
struct std::hash<hoardwell::TSMItem> {
    size_t operator()(const hoardwell::TSMItem& item) const noexcept;
};
