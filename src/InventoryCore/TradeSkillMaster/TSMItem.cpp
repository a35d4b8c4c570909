#include "InventoryCore/TradeSkillMaster/TSMItem.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace hoardwell {

namespace {

template <typename Value>
void putIfPresent(nlohmann::json& json, const char* key, const std::optional<Value>& value) {
    // An absent value leaves the key out instead of writing null.
    if (value) json[key] = *value;
}

template <typename Value>
std::optional<Value> optionalValue(const nlohmann::json& json, const char* key) {
    auto found = json.find(key);
    // A present value of the wrong JSON type makes get throw nlohmann's type_error rather than
    // reading as absent.
    if (found == json.end() || found->is_null()) return std::nullopt;
    return found->get<Value>();
}

// A figure that is not finite has no JSON form; it counts as missing.
std::optional<double> finite(std::optional<double> value) {
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

void to_json(nlohmann::json& json, const TSMItem& item) {
    json = nlohmann::json::object();
    putIfPresent(json, "marketValue", item.marketValue);
    putIfPresent(json, "minBuyout", item.minBuyout);
    putIfPresent(json, "recent", item.recent);
    putIfPresent(json, "historical", item.historical);
    putIfPresent(json, "regionMarketValue", item.regionMarketValue);
    putIfPresent(json, "regionAverageSale", item.regionAverageSale);
    // Only the two doubles pass through finite, because the integer amounts cannot be infinite or
    // NaN.
    putIfPresent(json, "saleRate", finite(item.saleRate));
    putIfPresent(json, "soldPerDay", finite(item.soldPerDay));
}

void from_json(const nlohmann::json& json, TSMItem& item) {
    item.marketValue = optionalValue<int64_t>(json, "marketValue");
    item.minBuyout = optionalValue<int64_t>(json, "minBuyout");
    item.recent = optionalValue<int64_t>(json, "recent");
    item.historical = optionalValue<int64_t>(json, "historical");
    item.regionMarketValue = optionalValue<int64_t>(json, "regionMarketValue");
    item.regionAverageSale = optionalValue<int64_t>(json, "regionAverageSale");
    // Filtering on read as well keeps a non-finite rate out even when the JSON value was built in
    // memory rather than parsed.
    item.saleRate = finite(optionalValue<double>(json, "saleRate"));
    item.soldPerDay = finite(optionalValue<double>(json, "soldPerDay"));
}

}  // namespace hoardwell

namespace {

size_t combine(size_t seed, size_t value) {
    // Each step mixes the seed with shifted copies of itself, so the order of fields counts:
    // swapping the values of two fields changes the result.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <typename Value>
size_t hashOptional(const std::optional<Value>& value) {
    // An absent field still adds a fixed nonzero term, so clearing a field changes the hash.
    return value ? std::hash<Value>{}(*value) : 0x5bd1e995;
}

}  // namespace

size_t std::hash<hoardwell::TSMItem>::operator()(const hoardwell::TSMItem& item) const noexcept {
    size_t seed = hashOptional(item.marketValue);
    seed = combine(seed, hashOptional(item.minBuyout));
    seed = combine(seed, hashOptional(item.recent));
    seed = combine(seed, hashOptional(item.historical));
    seed = combine(seed, hashOptional(item.regionMarketValue));
    seed = combine(seed, hashOptional(item.regionAverageSale));
    seed = combine(seed, hashOptional(item.saleRate));
    return combine(seed, hashOptional(item.soldPerDay));
}
