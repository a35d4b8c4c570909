#include "InventoryCore/Market/MarketHistory.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace hoardwell {

std::vector<HistoryPoint> MarketHistory::points(int64_t itemID) const {
    std::vector<HistoryPoint> result;
    auto found = items.find(itemID);
    if (found == items.end()) return result;
    result.reserve(found->second.size());
    for (const auto& slot : found->second)
        if (slot) result.push_back(*slot);
    return result;
}

namespace {

void putIfPresent(nlohmann::json& json, const char* key, const std::optional<int64_t>& value) {
    if (value) json[key] = *value;
}

std::optional<int64_t> optionalInteger(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::nullopt;
    return found->get<int64_t>();
}

}  // namespace

void to_json(nlohmann::json& json, const HistoryPoint& point) {
    json = nlohmann::json::object();
    json["date"] = formatISO8601(point.date);
    putIfPresent(json, "minBuyout", point.minBuyout);
    putIfPresent(json, "market", point.market);
    putIfPresent(json, "median", point.median);
    putIfPresent(json, "quantity", point.quantity);
}

void from_json(const nlohmann::json& json, HistoryPoint& point) {
    auto date = parseISO8601(json.at("date").get<std::string>());
    if (!date) throw std::invalid_argument("The history point's date is not an ISO 8601 date.");
    point.date = *date;
    point.minBuyout = optionalInteger(json, "minBuyout");
    point.market = optionalInteger(json, "market");
    point.median = optionalInteger(json, "median");
    point.quantity = optionalInteger(json, "quantity");
}

}  // namespace hoardwell

namespace {

size_t combine(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

size_t hashOptional(const std::optional<int64_t>& value) {
    return value ? std::hash<int64_t>{}(*value) : 0x5bd1e995;
}

}  // namespace

size_t std::hash<hoardwell::HistoryPoint>::operator()(const hoardwell::HistoryPoint& point) const noexcept {
    size_t seed = std::hash<double>{}(point.date.secondsSince1970);
    seed = combine(seed, hashOptional(point.minBuyout));
    seed = combine(seed, hashOptional(point.market));
    seed = combine(seed, hashOptional(point.median));
    return combine(seed, hashOptional(point.quantity));
}
