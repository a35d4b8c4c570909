#include "InventoryCore/Market/MarketDecoder.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "InventoryCore/ServiceHosts.h"
#include "Platform/Numbers.h"

namespace hoardwell::MarketDecoder {

namespace {

using Json = nlohmann::json;

// The value rules: a value a rule does not accept counts as absent; booleans are never numbers.

std::optional<std::string> stringValue(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get_ref<const std::string&>();
}

std::optional<int64_t> integerValue(const Json* value) {
    if (!value) return std::nullopt;
    switch (value->type()) {
        case Json::value_t::number_integer: return value->get<int64_t>();
        case Json::value_t::number_unsigned: {
            uint64_t unsignedValue = value->get<uint64_t>();
            if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
            return static_cast<int64_t>(unsignedValue);
        }
        case Json::value_t::number_float: return checkedInt64(value->get<double>());
        case Json::value_t::string: return parseInt64(value->get_ref<const std::string&>());
        default: return std::nullopt;
    }
}

// A figure that is not finite counts as missing.
std::optional<double> numberValue(const Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

const Json* member(const Json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

bool isArrayOf(const Json* value, Json::value_t type) {
    if (!value || !value->is_array()) return false;
    for (const auto& element : *value)
        if (element.type() != type) return false;
    return true;
}

Json parseObject(std::string_view body, const char* shape) {
    Json json = Json::parse(body);
    if (!json.is_object()) throw MarketDecodingError(shape);
    return json;
}

// Positions of the named columns; a name listed twice keeps its first position.
template <size_t Count>
std::array<size_t, Count> columnPositions(const Json& fields, const std::array<const char*, Count>& names) {
    std::array<size_t, Count> positions;
    positions.fill(std::numeric_limits<size_t>::max());
    for (size_t column = 0; column < Count; ++column) {
        for (size_t position = 0; position < fields.size(); ++position) {
            if (fields[position].get_ref<const std::string&>() == names[column]) {
                positions[column] = position;
                break;
            }
        }
    }
    return positions;
}

const Json* cell(const Json& row, size_t position) {
    if (position >= row.size()) return nullptr;
    const Json& value = row[position];
    return value.is_null() ? nullptr : &value;
}

}  // namespace

MarketHouses houses(std::string_view body) {
    static constexpr const char* shape = "auction house list";
    const Json json = parseObject(body, shape);
    const Json* sets = member(json, "sets");
    if (!isArrayOf(sets, Json::value_t::object)) throw MarketDecodingError(shape);

    MarketHouses result;
    result.region = stringValue(member(json, "region")).value_or("");
    result.defaultSet = stringValue(member(json, "default_set"));
    for (const auto& element : *sets) {
        auto set = stringValue(member(element, "set"));
        if (!set) continue;
        MarketHouses::HouseSet houseSet;
        houseSet.label = stringValue(member(element, "label")).value_or(*set);
        houseSet.set = std::move(*set);
        houseSet.ruleset = stringValue(member(element, "ruleset"));
        const Json* empty = member(element, "empty");
        houseSet.empty = empty && empty->is_boolean() && empty->get<bool>();
        const Json* houseMap = member(element, "houses");
        if (houseMap && houseMap->is_object()) {
            for (const auto& [faction, number] : houseMap->items()) {
                if (auto house = integerValue(&number)) houseSet.houses.emplace(faction, *house);
            }
        }
        result.sets.push_back(std::move(houseSet));
    }
    return result;
}

MarketSnapshot snapshot(std::string_view body) {
    static constexpr const char* shape = "item list";
    const Json json = parseObject(body, shape);
    const Json* fields = member(json, "fields");
    const Json* rows = member(json, "rows");
    if (!isArrayOf(fields, Json::value_t::string) || !isArrayOf(rows, Json::value_t::array))
        throw MarketDecodingError(shape);

    MarketSnapshot result;
    result.region = stringValue(member(json, "region")).value_or("");
    result.set = stringValue(member(json, "set")).value_or("");
    result.label = stringValue(member(json, "label")).value_or("");
    result.faction = stringValue(member(json, "faction")).value_or("");
    result.house = integerValue(member(json, "house")).value_or(0);
    auto scanned = numberValue(member(json, "scanned"));
    if (!scanned) scanned = numberValue(member(json, "ts"));
    result.updatedAt = Date::fromSeconds(scanned.value_or(0));
    auto itemURL = stringValue(member(json, "item_url"));
    result.itemURLTemplate = itemURL ? std::move(*itemURL) : ServiceHosts::marketSite() + "/forever/item/{id}";

    enum Column { id, sfx, name, q, cls, sub, minp, mkt, med, qty, chg24, soldPerDay, columnCount };
    static constexpr std::array<const char*, columnCount> names = {
        "id", "sfx", "name", "q", "cls", "sub", "minp", "mkt", "med", "qty", "chg24", "sold_per_day"};
    const auto positions = columnPositions(*fields, names);

    result.rows.reserve(rows->size());
    for (const auto& row : *rows) {
        auto itemID = integerValue(cell(row, positions[id]));
        if (!itemID) continue;
        MarketRow& out = result.rows.emplace_back();
        out.itemID = *itemID;
        out.suffix = stringValue(cell(row, positions[sfx])).value_or("");
        out.name = stringValue(cell(row, positions[name])).value_or("");
        out.quality = integerValue(cell(row, positions[q])).value_or(1);
        out.itemClass = integerValue(cell(row, positions[cls]));
        out.subclass = integerValue(cell(row, positions[sub]));
        out.minBuyout = integerValue(cell(row, positions[minp]));
        out.market = integerValue(cell(row, positions[mkt]));
        out.median = integerValue(cell(row, positions[med]));
        out.quantity = integerValue(cell(row, positions[qty]));
        out.change24h = numberValue(cell(row, positions[chg24]));
        out.soldPerDay = numberValue(cell(row, positions[soldPerDay]));
    }
    return result;
}

MarketHistory history(std::string_view body) {
    static constexpr const char* shape = "price history";
    const Json json = parseObject(body, shape);
    const Json* days = member(json, "days");
    const Json* fields = member(json, "fields");
    const Json* items = member(json, "items");
    if (!days || !days->is_array() || !isArrayOf(fields, Json::value_t::string) || !items || !items->is_object())
        throw MarketDecodingError(shape);

    MarketHistory result;
    result.house = integerValue(member(json, "house")).value_or(0);
    std::vector<std::optional<Date>> slotDates;
    slotDates.reserve(days->size());
    for (const auto& day : *days) {
        auto seconds = numberValue(&day);
        slotDates.push_back(seconds ? std::optional<Date>(Date::fromSeconds(*seconds)) : std::nullopt);
        if (seconds) result.days.push_back(Date::fromSeconds(*seconds));
    }

    enum Column { minp, mkt, med, qty, columnCount };
    static constexpr std::array<const char*, columnCount> names = {"minp", "mkt", "med", "qty"};
    const auto positions = columnPositions(*fields, names);

    result.items.reserve(items->size());
    for (const auto& [key, value] : items->items()) {
        auto itemID = parseInt64(key);
        if (!itemID || !value.is_array()) continue;
        std::vector<std::optional<HistoryPoint>> slots;
        slots.reserve(value.size());
        for (size_t index = 0; index < value.size(); ++index) {
            const Json& element = value[index];
            auto& slot = slots.emplace_back();
            if (!element.is_array() || index >= slotDates.size() || !slotDates[index]) continue;
            HistoryPoint point;
            point.date = *slotDates[index];
            point.minBuyout = integerValue(cell(element, positions[minp]));
            point.market = integerValue(cell(element, positions[mkt]));
            point.median = integerValue(cell(element, positions[med]));
            point.quantity = integerValue(cell(element, positions[qty]));
            if (point.minBuyout || point.market) slot = point;
        }
        result.items.insert_or_assign(*itemID, std::move(slots));
    }
    return result;
}

}  // namespace hoardwell::MarketDecoder
