// The snapshot decoder as it was before the file was read without a JSON tree: it parses
// the whole text into an nlohmann::json value and reads the records from there. Kept as
// the independent reference the streaming decoder is compared with.

#include "InventoryCore/Valuation/TreeSnapshotDecoder.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "Platform/Numbers.h"

namespace hoardwell::testing {

using nlohmann::json;

namespace {

// Builds every error text as "snapshot.json: <path> <problem>", with an empty path read as "the
// top level", e.g. "snapshot.json: items[0].name is missing". It always throws.
[[noreturn]] void fail(const std::string& path, const std::string& problem) {
    throw SnapshotDecodingError("snapshot.json: " + (path.empty() ? std::string("the top level") : path) + " " +
                                problem);
}

// One JSON object being read, with its place in the document for error texts.
class Members {
public:
    // Rejects any value that is not an object, naming its path. It keeps only a pointer to value,
    // so the json tree must outlive this object.
    Members(const json& value, std::string path) : path_(std::move(path)) {
        if (!value.is_object()) fail(path_, "is not an object");
        object_ = &value;
    }

    const std::string& path() const { return path_; }
    // Joins the path with a dot, e.g. "items[2]" and "name" give "items[2].name"; at the top level
    // the name stands alone.
    std::string pathOf(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

    // Nothing when the member is missing; a null counts as missing.
    const json* optional(const char* name) const {
        // Treating null as absent means required reports a null member as "is missing", and
        // optional readers leave the field unset.
        auto found = object_->find(name);
        if (found == object_->end() || found->is_null()) return nullptr;
        return &*found;
    }

    const json& required(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) fail(pathOf(name), "is missing");
        return *value;
    }

    std::string text(const char* name) const { return asText(required(name), pathOf(name)); }
    int64_t integer(const char* name) const { return asInteger(required(name), pathOf(name)); }
    // Only JSON true or false is accepted; numbers such as 0 or 1 fail.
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
    std::optional<double> optionalReal(const char* name) const {
        const json* value = optional(name);
        if (value == nullptr) return std::nullopt;
        // Any JSON number is accepted here, integer or not, and read as a double.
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

    // Each element is read with its own path, e.g. "holdings[3]", so errors point at it. Elements
    // keep their order, and the first element that fails ends the whole read.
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

    // The member must be a string. A raw value that fromRaw does not know fails with it quoted,
    // e.g. has the unknown value "Sell".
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
    // Signed integers pass as they are. Unsigned ones pass only up to INT64_MAX, so
    // 9223372036854775808 fails, and so does any number that nlohmann holds as a floating-point
    // value, such as 1.0.
    static int64_t asInteger(const json& value, const std::string& path) {
        if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
        if (value.is_number_unsigned() && value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
            return static_cast<int64_t>(value.get<uint64_t>());
        fail(path, "is not a 64-bit integer");
    }
    // Non-strings and strings that parseSnapshotDate rejects fail with the same message.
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

// Each reader asks for members in a fixed order, and the first bad member throws. That order
// decides which error text a record with several faults produces, and decodersDisagree compares
// those texts exactly.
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

// Required members use text, integer, flag or enumeration; the rest use the optional readers. The
// nested tradeSkillMaster object is read only when present and not null.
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

// Parse failures are rewrapped as SnapshotDecodingError with " is not valid JSON" in the text;
// Outcome::isSyntaxError recognises syntax errors by that phrase. The empty path makes top-level
// errors say "the top level".
InventorySnapshot treeDecodeSnapshot(std::string_view text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        throw SnapshotDecodingError(std::string("snapshot.json is not valid JSON: ") + error.what());
    }
    Members members(document, "");
    InventorySnapshot snapshot;
    snapshot.generatedAt = members.date("generatedAt");
    snapshot.folder = members.text("folder");
    snapshot.raidDate = members.optionalDate("raidDate");
    snapshot.characters = members.list<CharacterSummary>("characters", readCharacter);
    snapshot.items = members.list<ValuedItem>("items", readValuedItem);
    snapshot.warnings = members.list<InventoryWarning>("warnings", readWarning);
    snapshot.totals = members.list<DecisionTotal>("totals", readTotal);
    if (const json* prices = members.optional("prices")) snapshot.prices = readPriceInfo(*prices, "prices");
    if (const json* tsm = members.optional("tradeSkillMaster"))
        snapshot.tradeSkillMaster = readTSMInfo(*tsm, "tradeSkillMaster");
    return snapshot;
}

namespace {

// Holds either a decoded snapshot or the error text that stopped decoding.
struct Outcome {
    std::optional<InventorySnapshot> snapshot;
    std::string error;

    // The error kind is recognised only by this phrase, so both decoders must use it for syntax
    // errors.
    bool isSyntaxError() const { return error.find(" is not valid JSON") != std::string::npos; }
    std::string text() const { return snapshot ? "a snapshot" : error; }
};

// Only SnapshotDecodingError becomes an outcome; any other exception passes through to the caller.
template <typename Decode>
Outcome outcomeOf(Decode decode) {
    try {
        return {decode(), {}};
    } catch (const SnapshotDecodingError& error) {
        return {std::nullopt, error.what()};
    }
}

}  // namespace

// Texts containing a NUL byte are skipped. Two snapshots must be equal. Syntax errors are compared
// by kind only, and other errors by their exact text. When the streamed decoder failed for nesting
// "levels deep", one side decoding or a different error kind is tolerated, but not different
// texts.
std::optional<std::string> decodersDisagree(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const Outcome streamed = outcomeOf([&] { return decodeSnapshot(text); });
    const Outcome tree = outcomeOf([&] { return treeDecodeSnapshot(text); });
    const bool deepNesting = streamed.error.find("levels deep") != std::string::npos;
    std::string difference;
    if (streamed.snapshot && tree.snapshot) {
        if (*streamed.snapshot != *tree.snapshot) difference = "different snapshots";
    } else if (streamed.snapshot || tree.snapshot) {
        if (!deepNesting) difference = "one decoded, one failed";
    } else if (streamed.isSyntaxError() != tree.isSyntaxError()) {
        if (!deepNesting) difference = "different kinds of error";
    } else if (!streamed.isSyntaxError() && streamed.error != tree.error) {
        difference = "different texts";
    }
    if (difference.empty()) return std::nullopt;
    return difference + "; streamed: " + streamed.text() + "; tree: " + tree.text();
}

// Feeds decodeSnapshotFromSource through a source that copies at most 4099 bytes per call and then
// returns 0 at the end. A 10000-byte text with ample capacity arrives as 4099, 4099, 1802, then 0.
InventorySnapshot decodeSnapshotInPieces(std::string_view text, SnapshotReadOptions options, size_t* itemCount) {
    size_t offset = 0;
    const ByteSource source = [&](char* into, size_t capacity) {
        // Odd, small pieces, as a file may come.
        const size_t count = std::min({capacity, text.size() - offset, size_t{4099}});
        std::copy_n(text.data() + offset, count, into);
        offset += count;
        return count;
    };
    std::string padded;
    const auto wholeText = [&] {
        // The copy is padded with snapshotTextPadding spaces but the view keeps the original
        // length. padded lives in the enclosing frame, so the view stays valid until decoding
        // returns.
        padded = std::string(text) + std::string(snapshotTextPadding, ' ');
        return std::string_view(padded).substr(0, text.size());
    };
    return decodeSnapshotFromSource(source, wholeText, "snapshot.json", options, itemCount);
}

// For three readings (in full, without history, without items), the whole-text decode is the
// yardstick. Piecewise decoding and decoding from a source must match its snapshot or error text,
// and on success its item count. The first mismatch is returned as text.
std::optional<std::string> readingWaysDisagree(std::string_view text) {
    const SnapshotReadOptions readings[] = {{}, {.itemHistory = false}, {.itemHistory = false, .items = false}};
    for (SnapshotReadOptions options : readings) {
        const std::string reading = std::string(options.items ? (options.itemHistory ? "in full" : "without history")
                                                              : "without items");
        // Both lambdas below capture options by reference, so they see piecewise set to true,
        // while the whole decode already ran with it false.
        options.piecewise = false;
        size_t wholeCount = 0;
        const Outcome whole = outcomeOf([&] { return decodeSnapshot(text, "snapshot.json", options, &wholeCount); });
        options.piecewise = true;
        const std::pair<const char*, std::function<InventorySnapshot(size_t*)>> ways[] = {
            {"piecewise", [&](size_t* count) { return decodeSnapshot(text, "snapshot.json", options, count); }},
            {"in pieces from a source", [&](size_t* count) { return decodeSnapshotInPieces(text, options, count); }},
        };
        for (const auto& way : ways) {
            const std::string name = way.first;
            size_t count = 0;
            const Outcome quick = outcomeOf([&] { return way.second(&count); });
            if (quick.snapshot != whole.snapshot || quick.error != whole.error)
                return reading + ": " + name + ": " + quick.text() + "; whole: " + whole.text();
            // Item counts are compared only when decoding succeeded, as a failed decode may stop
            // at any count.
            if (quick.snapshot && count != wholeCount)
                return reading + ": " + std::to_string(count) + " items " + name + ", " + std::to_string(wholeCount) +
                       " whole";
        }
    }
    return std::nullopt;
}

}  // namespace hoardwell::testing
