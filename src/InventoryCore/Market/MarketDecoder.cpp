#include "InventoryCore/Market/MarketDecoder.h"

#include <array>
#include <cmath>
#include <limits>

#include "InventoryCore/Market/PriceJSON.h"
#include "InventoryCore/ServiceHosts.h"
#include "Platform/Cancellation.h"
#include "Platform/Numbers.h"

namespace hoardwell::MarketDecoder {

namespace {

using PriceJSON::Document;
using PriceJSON::take;
namespace od = simdjson::ondemand;
using Type = od::json_type;

constexpr size_t absent = std::numeric_limits<size_t>::max();

// Budgets of decoded elements, so a document's records stay within a few hundred MiB beside
// its body and index (a row takes some 200 bytes, a history slot 80, a day 24). A region has
// at most a few hundred thousand item IDs and tens of auction-house sets of a few houses each
// (a set takes some 160 bytes, so even a million stay small); a history holds one slot per
// item and day, for days counted in weeks. Elements that are skipped (sets without a name)
// keep nothing and count only as the values they are.
constexpr int64_t maxSets = 1'000'000;
constexpr int64_t maxHouses = 100'000;
constexpr int64_t maxRows = 1'000'000;
constexpr int64_t maxDays = 1'000'000;
constexpr int64_t maxItems = 1'000'000;
constexpr int64_t maxSlots = 4'000'000;

// The length of a list, refused beyond its budget before any of it is decoded.
size_t lengthWithin(od::array& list, int64_t limit, const Document& document, const std::string& shape,
                    const char* what) {
    const size_t length = take(list.count_elements(), document);
    if (length > static_cast<size_t>(limit)) PriceJSON::tooMany(shape, limit, what);
    return length;
}

// Long loops look for a quit every so many elements.
void cancellationPoint(size_t count) {
    if ((count & 0xFFF) == 0) throwIfCancelled();
}

Type typeOf(od::value& value, const Document& document) { return take(value.type(), document); }

// The value rules: a value a rule does not accept counts as absent; booleans are never numbers.

std::optional<std::string> stringValue(od::value value) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
    return std::string(text);
}

// A number of any size as a double; beyond the range of a double it is not finite.
std::optional<double> doubleOf(od::value& value) {
    double number = 0;
    if (value.get_double().get(number) == simdjson::SUCCESS) return number;
    return parseDouble(value.raw_json_token());
}

std::optional<int64_t> integerValue(od::value value) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return std::nullopt;
    if (type == Type::string) {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
        return parseInt64(text);
    }
    if (type != Type::number) return std::nullopt;
    od::number_type kind;
    if (value.get_number_type().get(kind) == simdjson::SUCCESS) {
        if (kind == od::number_type::signed_integer) {
            int64_t integer = 0;
            if (value.get_int64().get(integer) == simdjson::SUCCESS) return integer;
        }
        // Only integers past the signed range are unsigned.
        if (kind == od::number_type::unsigned_integer) return std::nullopt;
    }
    auto number = doubleOf(value);
    return number ? checkedInt64(*number) : std::nullopt;
}

// A figure that is not finite counts as missing.
std::optional<double> numberValue(od::value value) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS || type != Type::number) return std::nullopt;
    auto number = doubleOf(value);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<bool> booleanValue(od::value value) {
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS) return std::nullopt;
    return flag;
}

std::string_view keyOf(od::field& field, const Document& document) { return take(field.unescaped_key(), document); }

// The top-level object's members that hold whole lists, found by position so each is read
// once, in the order the decoder needs; of a key written twice the later one counts, as the
// scalar members read in the same pass do.
template <size_t Count>
class Members {
public:
    Members(od::object& root, const Document& document, const std::array<const char*, Count>& names)
        : root_(root), document_(document), names_(names) {
        positions_.fill(absent);
    }

    // Walks the members once: lists are noted, every other member goes to `scalar`.
    template <typename Scalar>
    void scan(Scalar scalar) {
        size_t position = 0;
        for (auto member : root_) {
            od::field field = take(std::move(member), document_);
            const std::string_view key = keyOf(field, document_);
            size_t index = 0;
            while (index < Count && key != names_[index]) ++index;
            if (index < Count)
                positions_[index] = position;
            else
                scalar(key, field.value());
            ++position;
        }
    }

    bool has(size_t index) const { return positions_[index] != absent; }

    // The noted member's value, to be read before the next call.
    od::value value(size_t index) {
        take(root_.reset(), document_);
        size_t position = 0;
        for (auto member : root_) {
            od::field field = take(std::move(member), document_);
            if (position++ == positions_[index]) return field.value();
        }
        document_.wrongShape();
    }

private:
    od::object& root_;
    const Document& document_;
    const std::array<const char*, Count>& names_;
    std::array<size_t, Count> positions_{};
};

// Positions of the named columns in a "fields" array that must hold strings only; a name
// listed twice keeps its first position. Also gives, per position, which column it holds.
template <size_t Count>
struct Columns {
    std::array<size_t, Count> positions{};
    std::vector<int> columnAt;

    Columns(od::value fields, const std::array<const char*, Count>& names, const Document& document) {
        positions.fill(absent);
        if (typeOf(fields, document) != Type::array) document.wrongShape();
        size_t position = 0;
        for (auto element : take(fields.get_array(), document)) {
            od::value value = take(std::move(element), document);
            std::string_view name;
            if (value.get_string().get(name) != simdjson::SUCCESS) document.wrongShape();
            for (size_t column = 0; column < Count; ++column)
                if (positions[column] == absent && name == names[column]) positions[column] = position;
            ++position;
        }
        for (size_t column = 0; column < Count; ++column) {
            if (positions[column] == absent) continue;
            if (columnAt.size() <= positions[column]) columnAt.resize(positions[column] + 1, -1);
            columnAt[positions[column]] = static_cast<int>(column);
        }
    }

    // Calls cell(column, value) for each element of the row that holds a named column; a
    // null element counts as absent.
    template <typename Cell>
    void forEachCell(od::array row, const Document& document, Cell cell) const {
        size_t position = 0;
        for (auto element : row) {
            od::value value = take(std::move(element), document);
            if (position < columnAt.size() && columnAt[position] >= 0 && !value.is_null())
                cell(static_cast<size_t>(columnAt[position]), value);
            ++position;
        }
    }
};

}  // namespace

MarketHouses houses(std::string body) {
    static const std::string shape = "auction house list";
    Document document(std::move(body), shape);
    od::object root = document.root();

    MarketHouses result;
    std::optional<std::string> region;
    enum List { sets, listCount };
    static constexpr std::array<const char*, listCount> lists = {"sets"};
    Members members(root, document, lists);
    members.scan([&](std::string_view key, od::value value) {
        if (key == "region") region = stringValue(value);
        if (key == "default_set") result.defaultSet = stringValue(value);
    });
    result.region = region.value_or("");
    if (!members.has(sets)) document.wrongShape();

    od::value setsValue = members.value(sets);
    if (typeOf(setsValue, document) != Type::array) document.wrongShape();
    int64_t houseCount = 0;
    for (auto element : take(setsValue.get_array(), document)) {
        od::value value = take(std::move(element), document);
        if (typeOf(value, document) != Type::object) document.wrongShape();
        std::optional<std::string> set, label;
        MarketHouses::HouseSet houseSet;
        for (auto member : take(value.get_object(), document)) {
            od::field field = take(std::move(member), document);
            const std::string_view key = keyOf(field, document);
            od::value item = field.value();
            if (key == "set") set = stringValue(item);
            if (key == "label") label = stringValue(item);
            if (key == "ruleset") houseSet.ruleset = stringValue(item);
            if (key == "empty") houseSet.empty = booleanValue(item).value_or(false);
            if (key == "houses") {
                houseSet.houses.clear();
                od::object map;
                if (item.get_object().get(map) != simdjson::SUCCESS) continue;
                for (auto entry : map) {
                    if (++houseCount > maxHouses) PriceJSON::tooMany(shape, maxHouses, "houses");
                    od::field house = take(std::move(entry), document);
                    std::string faction(keyOf(house, document));
                    if (auto number = integerValue(house.value()))
                        houseSet.houses.insert_or_assign(std::move(faction), *number);
                    else
                        houseSet.houses.erase(faction);
                }
            }
        }
        if (!set) continue;
        if (result.sets.size() == static_cast<size_t>(maxSets)) PriceJSON::tooMany(shape, maxSets, "sets");
        houseSet.label = label ? std::move(*label) : *set;
        houseSet.set = std::move(*set);
        result.sets.push_back(std::move(houseSet));
    }
    return result;
}

MarketSnapshot snapshot(std::string body) {
    static const std::string shape = "item list";
    Document document(std::move(body), shape);
    od::object root = document.root();

    MarketSnapshot result;
    std::optional<std::string> region, set, label, faction, itemURL;
    std::optional<double> scanned, ts;
    enum List { fields, rows, listCount };
    static constexpr std::array<const char*, listCount> lists = {"fields", "rows"};
    Members members(root, document, lists);
    members.scan([&](std::string_view key, od::value value) {
        if (key == "region") region = stringValue(value);
        if (key == "set") set = stringValue(value);
        if (key == "label") label = stringValue(value);
        if (key == "faction") faction = stringValue(value);
        if (key == "house") result.house = integerValue(value).value_or(0);
        if (key == "scanned") scanned = numberValue(value);
        if (key == "ts") ts = numberValue(value);
        if (key == "item_url") itemURL = stringValue(value);
    });
    if (!members.has(fields) || !members.has(rows)) document.wrongShape();

    enum Column { id, sfx, name, q, cls, sub, minp, mkt, med, qty, chg24, soldPerDay, columnCount };
    static constexpr std::array<const char*, columnCount> names = {
        "id", "sfx", "name", "q", "cls", "sub", "minp", "mkt", "med", "qty", "chg24", "sold_per_day"};
    const Columns columns(members.value(fields), names, document);

    result.region = region.value_or("");
    result.set = set.value_or("");
    result.label = label.value_or("");
    result.faction = faction.value_or("");
    result.updatedAt = Date::fromSeconds(scanned ? *scanned : ts.value_or(0));
    result.itemURLTemplate = itemURL ? std::move(*itemURL) : ServiceHosts::marketSite() + "/forever/item/{id}";

    od::value rowsValue = members.value(rows);
    if (typeOf(rowsValue, document) != Type::array) document.wrongShape();
    od::array rowList = take(rowsValue.get_array(), document);
    result.rows.reserve(lengthWithin(rowList, maxRows, document, shape, "rows"));
    size_t count = 0;
    for (auto element : rowList) {
        cancellationPoint(++count);
        od::value value = take(std::move(element), document);
        if (typeOf(value, document) != Type::array) document.wrongShape();
        MarketRow row;
        std::optional<int64_t> itemID;
        columns.forEachCell(take(value.get_array(), document), document, [&](size_t column, od::value cell) {
            switch (column) {
                case id: itemID = integerValue(cell); break;
                case sfx: row.suffix = stringValue(cell).value_or(""); break;
                case name: row.name = stringValue(cell).value_or(""); break;
                case q: row.quality = integerValue(cell).value_or(1); break;
                case cls: row.itemClass = integerValue(cell); break;
                case sub: row.subclass = integerValue(cell); break;
                case minp: row.minBuyout = integerValue(cell); break;
                case mkt: row.market = integerValue(cell); break;
                case med: row.median = integerValue(cell); break;
                case qty: row.quantity = integerValue(cell); break;
                case chg24: row.change24h = numberValue(cell); break;
                case soldPerDay: row.soldPerDay = numberValue(cell); break;
                default: break;
            }
        });
        if (!itemID) continue;
        row.itemID = *itemID;
        result.rows.push_back(std::move(row));
    }
    return result;
}

MarketHistory history(std::string body) {
    static const std::string shape = "price history";
    Document document(std::move(body), shape);
    od::object root = document.root();

    MarketHistory result;
    enum List { days, fields, items, listCount };
    static constexpr std::array<const char*, listCount> lists = {"days", "fields", "items"};
    Members members(root, document, lists);
    members.scan([&](std::string_view key, od::value value) {
        if (key == "house") result.house = integerValue(value).value_or(0);
    });
    if (!members.has(days) || !members.has(fields) || !members.has(items)) document.wrongShape();

    std::vector<std::optional<Date>> slotDates;
    od::value daysValue = members.value(days);
    if (typeOf(daysValue, document) != Type::array) document.wrongShape();
    od::array dayList = take(daysValue.get_array(), document);
    slotDates.reserve(lengthWithin(dayList, maxDays, document, shape, "days"));
    for (auto element : dayList) {
        cancellationPoint(slotDates.size() + 1);
        auto seconds = numberValue(take(std::move(element), document));
        slotDates.push_back(seconds ? std::optional<Date>(Date::fromSeconds(*seconds)) : std::nullopt);
        if (seconds) result.days.push_back(Date::fromSeconds(*seconds));
    }

    enum Column { minp, mkt, med, qty, columnCount };
    static constexpr std::array<const char*, columnCount> names = {"minp", "mkt", "med", "qty"};
    const Columns columns(members.value(fields), names, document);

    od::value itemsValue = members.value(items);
    if (typeOf(itemsValue, document) != Type::object) document.wrongShape();
    od::object itemMap = take(itemsValue.get_object(), document);
    if (take(itemMap.count_fields(), document) > static_cast<size_t>(maxItems))
        PriceJSON::tooMany(shape, maxItems, "items");
    size_t count = 0;
    int64_t slotCount = 0;
    for (auto member : itemMap) {
        od::field field = take(std::move(member), document);
        auto itemID = parseInt64(keyOf(field, document));
        od::value value = field.value();
        od::array elements;
        if (!itemID || value.get_array().get(elements) != simdjson::SUCCESS) continue;
        // Slots past the day list are always empty, yet each takes a slot's room.
        const size_t length = lengthWithin(elements, maxDays, document, shape, "days");
        slotCount += static_cast<int64_t>(length);
        if (slotCount > maxSlots) PriceJSON::tooMany(shape, maxSlots, "points");
        std::vector<std::optional<HistoryPoint>> slots;
        slots.reserve(length);
        for (auto entry : elements) {
            cancellationPoint(++count);
            od::value element = take(std::move(entry), document);
            const size_t index = slots.size();
            auto& slot = slots.emplace_back();
            od::array cells;
            if (index >= slotDates.size() || !slotDates[index] || element.get_array().get(cells) != simdjson::SUCCESS)
                continue;
            HistoryPoint point;
            point.date = *slotDates[index];
            columns.forEachCell(cells, document, [&](size_t column, od::value cell) {
                switch (column) {
                    case minp: point.minBuyout = integerValue(cell); break;
                    case mkt: point.market = integerValue(cell); break;
                    case med: point.median = integerValue(cell); break;
                    case qty: point.quantity = integerValue(cell); break;
                    default: break;
                }
            });
            if (point.minBuyout || point.market) slot = point;
        }
        result.items.insert_or_assign(*itemID, std::move(slots));
    }
    return result;
}

}  // namespace hoardwell::MarketDecoder
