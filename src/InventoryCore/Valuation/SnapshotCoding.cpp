/*
 * Converts an InventorySnapshot to and from its snapshot.json text. Encoding builds an
 * nlohmann::json tree with one builder per record type and renders it with prettyJSON, which sorts
 * the keys; empty optional fields are left out, and so are non-finite reals and dates. Decoding
 * parses the text, then reads each object through Members, which knows its path in the document,
 * so every failure throws a SnapshotDecodingError naming the member. A missing member and a null
 * one read the same, so whatever encoding leaves out comes back empty.
 */
#include "InventoryCore/Valuation/SnapshotCoding.h"

#include <cmath>
#include <limits>

#include "InventoryCore/Valuation/PrettyJSON.h"
#include "Platform/Numbers.h"

namespace hoardwell {

using nlohmann::json;

// MARK: dates

std::string snapshotDateText(Date date) { return formatISO8601(date); }

// Gives nothing for text it cannot parse; asDate turns that into a decoding error.
std::optional<Date> parseSnapshotDate(std::string_view text) { return parseISO8601WholeSecondsUTC(text); }

// MARK: encoding

namespace {

// An empty optional writes no member at all, which the decoder's optional readers take as nothing.
void put(json& object, const char* name, const std::optional<int64_t>& value) {
    if (value) object[name] = *value;
}

// NaN and infinities are left out rather than stored: the writer would print them as null, and
// either way the decoder reads the member back as nothing.
void put(json& object, const char* name, const std::optional<double>& value) {
    if (value && std::isfinite(*value)) object[name] = *value;
}

json dateJSON(Date date) { return snapshotDateText(date); }

// A date whose seconds are NaN or infinite is left out, the same as an empty one.
void put(json& object, const char* name, const std::optional<Date>& value) {
    if (value && std::isfinite(value->secondsSince1970)) object[name] = dateJSON(*value);
}

json professionJSON(const Profession& profession) {
    return json{{"name", profession.name}, {"level", profession.level}, {"maxLevel", profession.maxLevel}};
}

// The date is always written because readHistoryPoint requires it; the four figures are optional.
json historyPointJSON(const HistoryPoint& point) {
    json object = json::object();
    object["date"] = dateJSON(point.date);
    put(object, "minBuyout", point.minBuyout);
    put(object, "market", point.market);
    put(object, "median", point.median);
    put(object, "quantity", point.quantity);
    return object;
}

json tsmItemJSON(const TSMItem& item) {
    json object = json::object();
    put(object, "marketValue", item.marketValue);
    put(object, "minBuyout", item.minBuyout);
    put(object, "recent", item.recent);
    put(object, "historical", item.historical);
    put(object, "regionMarketValue", item.regionMarketValue);
    put(object, "regionAverageSale", item.regionAverageSale);
    put(object, "saleRate", item.saleRate);
    put(object, "soldPerDay", item.soldPerDay);
    return object;
}

// place is written as the enumeration's raw text, which readHolding later passes to
// itemPlaceFromRaw.
json holdingJSON(const Holding& holding) {
    json object = json::object();
    object["character"] = holding.character;
    object["place"] = std::string(rawValue(holding.place));
    object["count"] = holding.count;
    put(object, "expiresAt", holding.expiresAt);
    return object;
}

// Every member readValuedItem requires is written unconditionally, holdings and history even when
// empty, since the decoder rejects a missing array; optional ones appear only when present.
// Insertion order does not matter, as prettyJSON emits members sorted.
json valuedItemJSON(const ValuedItem& item) {
    json object = json::object();
    object["id"] = item.id;
    object["key"] = item.key;
    object["itemID"] = item.itemID;
    object["name"] = item.name;
    object["quality"] = item.quality;
    object["count"] = item.count;
    object["tradable"] = item.tradable;
    json holdings = json::array();
    for (const auto& holding : item.holdings) holdings.push_back(holdingJSON(holding));
    object["holdings"] = std::move(holdings);
    put(object, "unitPrice", item.unitPrice);
    object["priceSource"] = std::string(rawValue(item.priceSource));
    object["value"] = item.value;
    put(object, "vendorPrice", item.vendorPrice);
    put(object, "minBuyout", item.minBuyout);
    put(object, "market", item.market);
    put(object, "supply", item.supply);
    put(object, "soldPerDay", item.soldPerDay);
    put(object, "change24h", item.change24h);
    put(object, "average7d", item.average7d);
    put(object, "low", item.low);
    put(object, "high", item.high);
    put(object, "first", item.first);
    put(object, "ownScan", item.ownScan);
    put(object, "ownScanDate", item.ownScanDate);
    put(object, "listAt", item.listAt);
    put(object, "itemClass", item.itemClass);
    put(object, "subclass", item.subclass);
    object["decision"] = std::string(rawValue(item.decision));
    object["reason"] = item.reason;
    object["overridden"] = item.overridden;
    if (item.marketURL) object["marketURL"] = *item.marketURL;
    json history = json::array();
    for (const auto& point : item.history) history.push_back(historyPointJSON(point));
    object["history"] = std::move(history);
    // When the item carries this data but all its figures are empty, the member is written as an
    // empty object.
    if (item.tradeSkillMaster) object["tradeSkillMaster"] = tsmItemJSON(*item.tradeSkillMaster);
    return object;
}

// kind and severity go out as raw text and come back through warningKindFromRaw and
// warningSeverityFromRaw.
json warningJSON(const InventoryWarning& warning) {
    json object = json::object();
    object["id"] = warning.id;
    object["kind"] = std::string(rawValue(warning.kind));
    object["severity"] = std::string(rawValue(warning.severity));
    object["message"] = warning.message;
    put(object, "date", warning.date);
    return object;
}

// The initializer list becomes an object because each entry is a key and value pair; readCharacter
// requires all seven members.
json characterJSON(const CharacterSummary& character) {
    json professions = json::array();
    for (const auto& profession : character.professions) professions.push_back(professionJSON(profession));
    return json{{"name", character.name},
                {"realm", character.realm},
                {"faction", character.faction},
                {"className", character.className},
                {"money", character.money},
                {"tradableValue", character.tradableValue},
                {"professions", std::move(professions)}};
}

json totalJSON(const DecisionTotal& total) {
    return json{{"decision", std::string(rawValue(total.decision))}, {"count", total.count}, {"value", total.value}};
}

// Every member here is required by readPriceInfo, so none is left out.
json priceInfoJSON(const PriceInfo& info) {
    return json{{"source", info.source},       {"region", info.region},
                {"set", info.set},             {"label", info.label},
                {"faction", info.faction},     {"house", info.house},
                {"updatedAt", dateJSON(info.updatedAt)}, {"detection", info.detection},
                {"attributionURL", info.attributionURL}};
}

// regionUpdatedAt is the only member that may be left out.
json tsmInfoJSON(const TSMInfo& info) {
    json object = json::object();
    object["origin"] = std::string(rawValue(info.origin));
    object["realm"] = info.realm;
    object["region"] = info.region;
    object["updatedAt"] = dateJSON(info.updatedAt);
    put(object, "regionUpdatedAt", info.regionUpdatedAt);
    return object;
}

}  // namespace

// The four arrays are always present, even when empty, because decodeSnapshot requires them;
// prices and tradeSkillMaster appear only when the snapshot has them.
json snapshotJSON(const InventorySnapshot& snapshot) {
    json object = json::object();
    object["generatedAt"] = dateJSON(snapshot.generatedAt);
    object["folder"] = snapshot.folder;
    put(object, "raidDate", snapshot.raidDate);
    json characters = json::array();
    for (const auto& character : snapshot.characters) characters.push_back(characterJSON(character));
    object["characters"] = std::move(characters);
    json items = json::array();
    for (const auto& item : snapshot.items) items.push_back(valuedItemJSON(item));
    object["items"] = std::move(items);
    json warnings = json::array();
    for (const auto& warning : snapshot.warnings) warnings.push_back(warningJSON(warning));
    object["warnings"] = std::move(warnings);
    json totals = json::array();
    for (const auto& total : snapshot.totals) totals.push_back(totalJSON(total));
    object["totals"] = std::move(totals);
    if (snapshot.prices) object["prices"] = priceInfoJSON(*snapshot.prices);
    if (snapshot.tradeSkillMaster) object["tradeSkillMaster"] = tsmInfoJSON(*snapshot.tradeSkillMaster);
    return object;
}

// The key order in the output comes from prettyJSON, not from the order in which the builders
// above insert members.
std::string encodeSnapshot(const InventorySnapshot& snapshot) { return prettyJSON(snapshotJSON(snapshot)); }

// MARK: decoding

namespace {

// Builds the message from the member's path, for example "snapshot.json: items[3].count is
// missing"; an empty path names the top level. Being noreturn lets the readers below end on a call
// to it without a return.
[[noreturn]] void fail(const std::string& path, const std::string& problem) {
    throw SnapshotDecodingError("snapshot.json: " + (path.empty() ? std::string("the top level") : path) + " " +
                                problem);
}

// One JSON object being read, with its place in the document for error texts.
class Members {
public:
    // Fails at once when the value is not an object, so the other members use object_ unchecked.
    // Only a pointer is kept, so the json value must outlive this object.
    Members(const json& value, std::string path) : path_(std::move(path)) {
        if (!value.is_object()) fail(path_, "is not an object");
        object_ = &value;
    }

    const std::string& path() const { return path_; }
    // Paths join with dots after list indices: "items[2]" and "count" give "items[2].count"; at
    // the top level the name stands alone.
    std::string pathOf(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

    // Nothing when the member is missing; a null counts as missing.
    const json* optional(const char* name) const {
        auto found = object_->find(name);
        if (found == object_->end() || found->is_null()) return nullptr;
        return &*found;
    }

    // An absent member and a null one are both reported as missing.
    const json& required(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) fail(pathOf(name), "is missing");
        return *value;
    }

    std::string text(const char* name) const { return asText(required(name), pathOf(name)); }
    int64_t integer(const char* name) const { return asInteger(required(name), pathOf(name)); }
    // Only JSON true and false are accepted; numbers such as 0 or 1 fail.
    bool flag(const char* name) const {
        const json& value = required(name);
        if (!value.is_boolean()) fail(pathOf(name), "is not true or false");
        return value.get<bool>();
    }
    Date date(const char* name) const { return asDate(required(name), pathOf(name)); }

    std::optional<int64_t> optionalInteger(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) return std::nullopt;
        return asInteger(*value, pathOf(name));
    }
    // Any JSON number is accepted, integers too, and converted to double.
    std::optional<double> optionalReal(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) return std::nullopt;
        if (!value->is_number()) fail(pathOf(name), "is not a number");
        return value->get<double>();
    }
    std::optional<Date> optionalDate(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) return std::nullopt;
        return asDate(*value, pathOf(name));
    }
    std::optional<std::string> optionalText(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) return std::nullopt;
        return asText(*value, pathOf(name));
    }

    // Each element is read with its own path, such as "items[0]", so a failure deep inside names
    // the element. An absent or null member fails as missing, and an empty array gives an empty
    // vector.
    template <typename Element, typename Read>
    std::vector<Element> list(const char* name, Read read) const {
        const json& value = required(name);
        if (!value.is_array()) fail(pathOf(name), "is not an array");
        std::vector<Element> elements;
        elements.reserve(value.size());
        for (size_t index = 0; index < value.size(); ++index)
            elements.push_back(read(value[index], pathOf(name) + "[" + integerText(static_cast<int64_t>(index)) + "]"));
        return elements;
    }

    // The member must be text; text that fromRaw does not recognise fails with the raw value
    // quoted in the message.
    template <typename Enumeration, typename FromRaw>
    Enumeration enumeration(const char* name, FromRaw fromRaw) const {
        std::string raw = text(name);
        std::optional<Enumeration> value = fromRaw(raw);
        if (!value) fail(pathOf(name), "has the unknown value \"" + raw + "\"");
        return *value;
    }

    static std::string asText(const json& value, const std::string& path) {
        if (!value.is_string()) fail(path, "is not a string");
        return value.get<std::string>();
    }
    // nlohmann::json counts unsigned numbers as integers too, so the first test excludes them, and
    // an unsigned value is accepted only up to INT64_MAX. Example: 9223372036854775808 fails, and
    // so does 3.0, which is a float.
    static int64_t asInteger(const json& value, const std::string& path) {
        if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
        if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
            return static_cast<int64_t>(value.get<uint64_t>());
        fail(path, "is not a 64-bit integer");
    }
    // A value that is not a string fails with the same message as a string that does not parse.
    static Date asDate(const json& value, const std::string& path) {
        std::optional<Date> date = value.is_string() ? parseSnapshotDate(value.get_ref<const std::string&>())
                                                     : std::nullopt;
        if (!date) fail(path, "is not a date of the form YYYY-MM-DDThh:mm:ssZ");
        return *date;
    }

private:
    const json* object_ = nullptr;
    std::string path_;
};

// A braced initializer evaluates left to right, so when several members are wrong the first
// reported is name, then level, then maxLevel.
Profession readProfession(const json& value, const std::string& path) {
    Members members(value, path);
    return Profession{members.text("name"), members.integer("level"), members.integer("maxLevel")};
}

HistoryPoint readHistoryPoint(const json& value, const std::string& path) {
    Members members(value, path);
    HistoryPoint point;
    point.date = members.date("date");
    point.minBuyout = members.optionalInteger("minBuyout");
    point.market = members.optionalInteger("market");
    point.median = members.optionalInteger("median");
    point.quantity = members.optionalInteger("quantity");
    return point;
}

// Every member is optional, so an empty object gives an item with nothing set; saleRate and
// soldPerDay are the only reals.
TSMItem readTSMItem(const json& value, const std::string& path) {
    Members members(value, path);
    TSMItem item;
    item.marketValue = members.optionalInteger("marketValue");
    item.minBuyout = members.optionalInteger("minBuyout");
    item.recent = members.optionalInteger("recent");
    item.historical = members.optionalInteger("historical");
    item.regionMarketValue = members.optionalInteger("regionMarketValue");
    item.regionAverageSale = members.optionalInteger("regionAverageSale");
    item.saleRate = members.optionalReal("saleRate");
    item.soldPerDay = members.optionalReal("soldPerDay");
    return item;
}

Holding readHolding(const json& value, const std::string& path) {
    Members members(value, path);
    Holding holding;
    holding.character = members.text("character");
    holding.place = members.enumeration<ItemPlace>("place", itemPlaceFromRaw);
    holding.count = members.integer("count");
    holding.expiresAt = members.optionalDate("expiresAt");
    return holding;
}

// Members are read in this order and the first problem throws, so this order decides which error a
// file with several problems reports.
ValuedItem readValuedItem(const json& value, const std::string& path) {
    Members members(value, path);
    ValuedItem item;
    item.id = members.text("id");
    item.key = members.text("key");
    item.itemID = members.integer("itemID");
    item.name = members.text("name");
    item.quality = members.integer("quality");
    item.count = members.integer("count");
    item.tradable = members.flag("tradable");
    item.holdings = members.list<Holding>("holdings", readHolding);
    item.unitPrice = members.optionalInteger("unitPrice");
    item.priceSource = members.enumeration<PriceSource>("priceSource", priceSourceFromRaw);
    item.value = members.integer("value");
    item.vendorPrice = members.optionalInteger("vendorPrice");
    item.minBuyout = members.optionalInteger("minBuyout");
    item.market = members.optionalInteger("market");
    item.supply = members.optionalInteger("supply");
    item.soldPerDay = members.optionalReal("soldPerDay");
    item.change24h = members.optionalReal("change24h");
    item.average7d = members.optionalInteger("average7d");
    item.low = members.optionalInteger("low");
    item.high = members.optionalInteger("high");
    item.first = members.optionalInteger("first");
    item.ownScan = members.optionalInteger("ownScan");
    item.ownScanDate = members.optionalDate("ownScanDate");
    item.listAt = members.optionalInteger("listAt");
    item.itemClass = members.optionalInteger("itemClass");
    item.subclass = members.optionalInteger("subclass");
    item.decision = members.enumeration<Decision>("decision", decisionFromRaw);
    item.reason = members.text("reason");
    item.overridden = members.flag("overridden");
    item.marketURL = members.optionalText("marketURL");
    item.history = members.list<HistoryPoint>("history", readHistoryPoint);
    // A null tradeSkillMaster reads as absent; any other value that is not an object fails in the
    // Members constructor.
    if (const json* tsm = members.optional("tradeSkillMaster"))
        item.tradeSkillMaster = readTSMItem(*tsm, members.pathOf("tradeSkillMaster"));
    return item;
}

InventoryWarning readWarning(const json& value, const std::string& path) {
    Members members(value, path);
    InventoryWarning warning;
    warning.id = members.text("id");
    warning.kind = members.enumeration<InventoryWarning::Kind>("kind", warningKindFromRaw);
    warning.severity = members.enumeration<InventoryWarning::Severity>("severity", warningSeverityFromRaw);
    warning.message = members.text("message");
    warning.date = members.optionalDate("date");
    return warning;
}

// professions is required and read as a list, each element through readProfession.
CharacterSummary readCharacter(const json& value, const std::string& path) {
    Members members(value, path);
    CharacterSummary character;
    character.name = members.text("name");
    character.realm = members.text("realm");
    character.faction = members.text("faction");
    character.className = members.text("className");
    character.money = members.integer("money");
    character.tradableValue = members.integer("tradableValue");
    character.professions = members.list<Profession>("professions", readProfession);
    return character;
}

// As in readProfession, the braced initializer reads decision, count and value in that order.
DecisionTotal readTotal(const json& value, const std::string& path) {
    Members members(value, path);
    return DecisionTotal{members.enumeration<Decision>("decision", decisionFromRaw), members.integer("count"),
                         members.integer("value")};
}

PriceInfo readPriceInfo(const json& value, const std::string& path) {
    Members members(value, path);
    PriceInfo info;
    info.source = members.text("source");
    info.region = members.text("region");
    info.set = members.text("set");
    info.label = members.text("label");
    info.faction = members.text("faction");
    info.house = members.integer("house");
    info.updatedAt = members.date("updatedAt");
    info.detection = members.text("detection");
    info.attributionURL = members.text("attributionURL");
    return info;
}

// origin goes through originFromRaw, so an unknown origin text fails with its value in the
// message.
TSMInfo readTSMInfo(const json& value, const std::string& path) {
    Members members(value, path);
    TSMInfo info;
    info.origin = members.enumeration<TSMPrices::Origin>("origin", originFromRaw);
    info.realm = members.text("realm");
    info.region = members.text("region");
    info.updatedAt = members.date("updatedAt");
    info.regionUpdatedAt = members.optionalDate("regionUpdatedAt");
    return info;
}

}  // namespace

// Parse errors from nlohmann::json come out as SnapshotDecodingError, the same type fail throws,
// so callers catch one type for every decoding failure.
InventorySnapshot decodeSnapshot(std::string_view text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        throw SnapshotDecodingError(std::string("snapshot.json is not valid JSON: ") + error.what());
    }
    // An empty path makes top-level errors say "the top level" and makes member paths start with
    // the bare name, such as "items[0]".
    Members members(document, "");
    InventorySnapshot snapshot;
    // generatedAt is read first, so a file missing several members reports this one before any
    // other.
    snapshot.generatedAt = members.date("generatedAt");
    snapshot.folder = members.text("folder");
    snapshot.raidDate = members.optionalDate("raidDate");
    snapshot.characters = members.list<CharacterSummary>("characters", readCharacter);
    snapshot.items = members.list<ValuedItem>("items", readValuedItem);
    snapshot.warnings = members.list<InventoryWarning>("warnings", readWarning);
    snapshot.totals = members.list<DecisionTotal>("totals", readTotal);
    // prices and tradeSkillMaster may be absent or null; when present they are read with their own
    // names as paths.
    if (const json* prices = members.optional("prices")) snapshot.prices = readPriceInfo(*prices, "prices");
    if (const json* tsm = members.optional("tradeSkillMaster"))
        snapshot.tradeSkillMaster = readTSMInfo(*tsm, "tradeSkillMaster");
    return snapshot;
}

}  // namespace hoardwell
