// Reads snapshot.json with simdjson's On-Demand parser straight into the records, without
// a JSON tree. It keeps the strictness and the error texts of a reader that parses the
// whole document first and then reads the records member by member:
// - any syntax error anywhere wins over every error of the snapshot's shape, so shape
//   errors are held back until the whole document has been read;
// - among shape errors the first in the records' field order wins, whatever the order of
//   the members in the file;
// - a member written twice counts with its last value, and a null counts as missing.

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotReading.h"
#include "Platform/Numbers.h"

namespace hoardwell {

// Forwards to the whole-second UTC parser, so a date with fractional seconds or an offset other
// than Z gives nullopt, which Member::date turns into a shape error.
std::optional<Date> parseSnapshotDate(std::string_view text) { return parseISO8601WholeSecondsUTC(text); }

namespace snapshot_reading {

// The text buffers handed to simdjson carry snapshotTextPadding readable bytes after the text, so
// this keeps that amount at least as large as the padding simdjson needs to read in place.
static_assert(snapshotTextPadding >= simdjson::SIMDJSON_PADDING);

// MEMALLOC becomes std::bad_alloc, so running out of memory is never reported as a malformed file;
// every other failing code becomes a SyntaxFailure carrying the code for syntaxProblem.
void check(error_code code) {
    if (code == simdjson::MEMALLOC) throw std::bad_alloc();
    if (code != simdjson::SUCCESS) throw SyntaxFailure{code};
}

}  // namespace snapshot_reading

using namespace snapshot_reading;

namespace {

// Members nested deeper than this are refused rather than followed (the records themselves
// are five levels deep), so a hostile file cannot exhaust the stack.
constexpr int maxDepth = 512;

// Where a value sits in the document, for error texts: "items[3].holdings[0].place".
struct Place {
    // Null only for the top level, whose text() is empty so that fail() can say "the top level".
    const Place* parent = nullptr;
    // Empty for an array element, whose position is then given by `index`.
    std::string_view name;
    size_t index = 0;

    // Builds the path from the root down by recursion. For example, name "place" under index 0
    // under name "holdings" under index 3 under "items" gives "items[3].holdings[0].place"; an
    // element directly under the top level would give "[3]".
    std::string text() const {
        if (parent == nullptr) return {};
        std::string out = parent->text();
        if (name.empty()) return out + "[" + integerText(static_cast<int64_t>(index)) + "]";
        return out.empty() ? std::string(name) : out + "." + std::string(name);
    }
};

// Produces texts such as "snapshot.json: items[3].holdings[0].place is missing", with `problem`
// appended after the path.
[[noreturn]] void fail(const Context& context, const Place& place, std::string_view problem) {
    const std::string path = place.text();
    throw ShapeFailure{std::string(context.fileName) + ": " + (path.empty() ? "the top level" : path) + " " +
                       std::string(problem)};
}

// Reads and checks a value of any kind, keeping nothing.
void validate(od::value& value, int depth) {
    // Exceeding the depth limit is a syntax failure rather than a shape failure, so it wins over
    // every shape error just as the other parse errors do.
    if (depth > maxDepth) throw SyntaxFailure{simdjson::DEPTH_ERROR};
    // type() only looks at the value's first character, so each case below must still read the
    // value in full to find errors inside it.
    od::json_type type{};
    check(value.type().get(type));
    switch (type) {
        case od::json_type::object: {
            od::object object;
            check(value.get_object().get(object));
            // Keys are unescaped only so that a malformed escape in a key is caught; the key
            // itself is not kept.
            for (auto member : object) {
                od::field field;
                check(std::move(member).get(field));
                std::string_view key;
                check(field.unescaped_key().get(key));
                validate(field.value(), depth + 1);
            }
            return;
        }
        case od::json_type::array: {
            od::array array;
            check(value.get_array().get(array));
            for (auto element : array) {
                od::value inner;
                check(element.get(inner));
                validate(inner, depth + 1);
            }
            return;
        }
        case od::json_type::string: {
            std::string_view text;
            check(value.get_string().get(text));
            return;
        }
        case od::json_type::number: {
            double number = 0;
            // Read as a double so that any well-formed number passes, while a malformed one or one
            // beyond double range raises NUMBER_ERROR.
            check(value.get_double().get(number));
            return;
        }
        case od::json_type::boolean: {
            bool flag = false;
            check(value.get_bool().get(flag));
            return;
        }
        case od::json_type::null: {
            // A value that begins like null but is not exactly the atom null is reported as a
            // syntax error.
            bool isNull = false;
            check(value.is_null().get(isNull));
            if (!isNull) throw SyntaxFailure{simdjson::N_ATOM_ERROR};
            return;
        }
    }
}

// One member's value, read as the type its field needs.
class Member {
public:
    // Holds references only, so the Place, the Context and the od::value must outlive the Member;
    // in the readers they are locals of the calling frame.
    Member(od::value& value, const Place& place, const Context& context, int depth)
        : value_(value), place_(place), context_(context), depth_(depth) {}

    const Context& context() const { return context_; }
    const Place& place() const { return place_; }
    int depth() const { return depth_; }
    od::value& value() { return value_; }

    [[noreturn]] void fail(std::string_view problem) const { hoardwell::fail(context_, place_, problem); }

    // A value of the wrong type: the value is still checked, since a syntax error in it
    // wins over the wrong type.
    [[noreturn]] void wrongType(std::string_view problem) {
        // For example, 1e400 given where an integer is needed: validate hits NUMBER_ERROR first,
        // so the syntax error is what gets reported, not "is not a 64-bit integer".
        validate(value_, depth_);
        fail(problem);
    }

    // Consumes a null; false for any other value.
    bool isNull() {
        od::json_type type{};
        check(value_.type().get(type));
        // A non-null value is left unconsumed here so that the typed getter that follows can still
        // read it.
        if (type != od::json_type::null) return false;
        validate(value_, depth_);
        return true;
    }

    std::string text() {
        requirePresent();
        std::string_view text;
        // A failing get returns a nonzero error code, which counts as true here.
        if (value_.get_string().get(text)) wrongType("is not a string");
        return std::string(text);
    }

    int64_t integer() {
        requirePresent();
        int64_t number = 0;
        // A fraction such as 1.5, or a whole number outside the int64 range, fails this get and so
        // becomes a shape error, once wrongType has confirmed the number is well formed.
        if (value_.get_int64().get(number)) wrongType("is not a 64-bit integer");
        return number;
    }

    bool flag() {
        requirePresent();
        bool flag = false;
        if (value_.get_bool().get(flag)) wrongType("is not true or false");
        return flag;
    }

    Date date() {
        requirePresent();
        std::string_view text;
        // Two errors share one text: one for a value that is not a string, and one for a string
        // that does not parse as a date.
        if (value_.get_string().get(text)) wrongType("is not a date of the form YYYY-MM-DDThh:mm:ssZ");
        std::optional<Date> date = parseSnapshotDate(text);
        // The string has already been read in full, so no syntax error can lie inside it and the
        // failure is reported at once.
        if (!date) fail("is not a date of the form YYYY-MM-DDThh:mm:ssZ");
        return *date;
    }

    template <typename Enumeration, typename FromRaw>
    Enumeration enumeration(FromRaw fromRaw) {
        // text() already reports a missing value or one that is not a string; only text that the
        // mapping does not recognise reaches the message below, which quotes that text.
        const std::string raw = text();
        std::optional<Enumeration> value = fromRaw(raw);
        if (!value) fail("has the unknown value \"" + raw + "\"");
        return *value;
    }

    // Each optional getter returns nullopt for null, and the reader assigns that result, so a
    // later null overrides an earlier value of a member written twice.
    std::optional<std::string> optionalText() { return isNull() ? std::nullopt : std::optional(text()); }
    std::optional<int64_t> optionalInteger() { return isNull() ? std::nullopt : std::optional(integer()); }
    std::optional<Date> optionalDate() { return isNull() ? std::nullopt : std::optional(date()); }
    std::optional<double> optionalReal() {
        if (isNull()) return std::nullopt;
        od::json_type type{};
        check(value_.type().get(type));
        // The type is checked first so that a string or bool gives a shape error; after that,
        // get_double can only fail on a malformed number, which check turns into a syntax failure.
        if (type != od::json_type::number) wrongType("is not a number");
        double number = 0;
        check(value_.get_double().get(number));
        return number;
    }

    // The elements in order; the first element that is not of the shape is the error,
    // after the others have been read too.
    template <typename Element, typename Read>
    std::vector<Element> list(Read read) {
        // Elements get Places with an empty name and their index, so error texts read like
        // "holdings[2]". They also get depth+1, which keeps the depth limit counting across nested
        // lists.
        requirePresent();
        od::array array;
        if (value_.get_array().get(array)) wrongType("is not an array");
        std::vector<Element> elements;
        std::optional<ShapeFailure> first;
        size_t index = 0;
        for (auto element : array) {
            od::value inner;
            check(element.get(inner));
            const Place place{&place_, {}, index++};
            Member member(inner, place, context_, depth_ + 1);
            // Catching only ShapeFailure lets a syntax error in a later element escape at once,
            // while a shape error waits until every element has been read.
            try {
                elements.push_back(read(member));
            } catch (ShapeFailure& failure) {
                if (!first) first = std::move(failure);
            }
        }
        // Keeping only the first failure means the lowest index wins. Example: if elements 1 and 4
        // are both bad, element 1's error is thrown, after element 4 has been read.
        if (first) throw std::move(*first);
        return elements;
    }

    // How many elements an array holds, left unread.
    size_t count() {
        requirePresent();
        od::array array;
        if (value_.get_array().get(array)) wrongType("is not an array");
        size_t elements = 0;
        // Elements are only stepped over, not decoded, so their content is checked no further than
        // skipping them requires.
        for (auto element : array) {
            od::value inner;
            check(element.get(inner));
            ++elements;
        }
        return elements;
    }

    // An explicit null counts the same as a missing member. An absent member never reaches a
    // Member at all; readMembers reports that case instead.
    void requirePresent() {
        if (isNull()) fail("is missing");
    }

private:
    od::value& value_;
    const Place& place_;
    const Context& context_;
    int depth_;
};

// A record's fields: names in the records' field order, which also decides which of
// several shape errors is reported.
struct FieldTable {
    // Bounds the fixed `states` array in readMembers; it also keeps every index within the uint8_t
    // entries of `byName`.
    static constexpr size_t maxFields = 32;
    struct Field {
        std::string_view name;
        bool required;
    };
    // Order here is the records' field order. Each reader's switch cases are numbered by this
    // order, so a table and its switch must change together.
    std::vector<Field> fields;
    // Indices into `fields` sorted by name, for finding a member's field.
    std::vector<uint8_t> byName;

    // Tables are built once, as function-local statics. The size check throws logic_error at that
    // first build, not while reading a file.
    FieldTable(std::initializer_list<Field> list) : fields(list) {
        if (fields.size() > maxFields) throw std::logic_error("a record with more fields than the reader tracks");
        for (size_t i = 0; i < fields.size(); ++i) byName.push_back(static_cast<uint8_t>(i));
        std::sort(byName.begin(), byName.end(),
                  [&](uint8_t a, uint8_t b) { return fields[a].name < fields[b].name; });
    }

    // Files are written with sorted members, so the field after the last one found is
    // tried first.
    int find(std::string_view name, size_t& hint) const {
        // Looking up to three sorted slots ahead lets up to two absent fields be skipped without a
        // search. Example for the Profession table, sorted as level, maxLevel, name: in a file
        // written in that order, each member matches at step 0 and the hint goes 0, 1, 2, 3.
        for (size_t step = 0; step < 3 && hint + step < byName.size(); ++step) {
            if (fields[byName[hint + step]].name == name) {
                hint += step + 1;
                return byName[hint - 1];
            }
        }
        // The fallback binary search handles members out of order or repeated; it resets the hint
        // to just past the match, so sorted reading resumes from there.
        auto found = std::lower_bound(byName.begin(), byName.end(), name,
                                      [&](uint8_t index, std::string_view key) { return fields[index].name < key; });
        if (found == byName.end() || fields[*found].name != name) return -1;
        hint = static_cast<size_t>(found - byName.begin()) + 1;
        return *found;
    }
};

// The member's name; only a name with escapes is unescaped.
std::string_view keyOf(od::field& field) {
    // raw() points just past the opening quote. The scan stops at the closing quote, or at the
    // first backslash, which marks an escape.
    const char* raw = field.key().raw();
    size_t length = 0;
    while (raw[length] != '"' && raw[length] != '\\') ++length;
    // Without escapes the key is returned as a view into the document's own bytes, skipping
    // unescaped_key's copy into the parser's string buffer.
    if (raw[length] == '"') return {raw, length};
    std::string_view key;
    check(field.unescaped_key().get(key));
    return key;
}

// Reads the members of one object: `read(field, member)` reads a known member into the
// record; unknown members are checked and skipped.
template <typename Read>
void readMembers(od::object& members, const Place& place, const Context& context, int depth, const FieldTable& table,
                 Read read) {
    // Value-initialisation makes every state start as absent.
    enum class State : uint8_t { absent, read, failed };
    std::array<State, FieldTable::maxFields> states{};
    // Shape failures are kept rather than thrown, so syntax errors later in the object still win,
    // and so the error reported is chosen by field order rather than by file order.
    std::vector<std::pair<size_t, ShapeFailure>> failures;
    size_t hint = 0;
    for (auto entry : members) {
        od::field field;
        check(std::move(entry).get(field));
        const int index = table.find(keyOf(field), hint);
        if (index < 0) {
            // Members of unknown name are still fully validated, because a syntax error in them
            // must be reported.
            validate(field.value(), depth + 1);
            continue;
        }
        const auto slot = static_cast<size_t>(index);
        const Place memberPlace{&place, table.fields[slot].name};
        Member member(field.value(), memberPlace, context, depth + 1);
        // A member written again drops its earlier failure, so only its last value's outcome
        // counts; the state set below likewise replaces the earlier one.
        if (!failures.empty()) std::erase_if(failures, [&](const auto& failure) { return failure.first == slot; });
        try {
            read(slot, member);
            states[slot] = State::read;
        } catch (ShapeFailure& failure) {
            states[slot] = State::failed;
            failures.emplace_back(slot, std::move(failure));
        }
    }
    // Walking the slots in field order makes the first field in that order decide which error is
    // reported, whether it failed or is absent. Example: an item with a wrongly typed "value"
    // (slot 10) and no "id" (slot 0) reports "items[n].id is missing".
    for (size_t slot = 0; slot < table.fields.size(); ++slot) {
        if (states[slot] == State::failed) {
            for (auto& failure : failures)
                if (failure.first == slot) throw std::move(failure.second);
        }
        if (states[slot] == State::absent && table.fields[slot].required)
            fail(context, Place{&place, table.fields[slot].name}, "is missing");
    }
}

// Runs the checks shared by every nested record: null is missing, anything but an object is the
// wrong type, and then the members are read.
template <typename Read>
void readObject(Member& object, const FieldTable& table, Read read) {
    object.requirePresent();
    od::object members;
    if (object.value().get_object().get(members)) object.wrongType("is not an object");
    readMembers(members, object.place(), object.context(), object.depth(), table, read);
}

Profession readProfession(Member& object) {
    // The case numbers in the switch below are the indices of these fields, as in every reader
    // after it.
    static const FieldTable table{{"name", true}, {"level", true}, {"maxLevel", true}};
    Profession profession;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: profession.name = member.text(); break;
            case 1: profession.level = member.integer(); break;
            case 2: profession.maxLevel = member.integer(); break;
        }
    });
    return profession;
}

HistoryPoint readHistoryPoint(Member& object) {
    // Only the date is required; the price fields may be absent or null.
    static const FieldTable table{
        {"date", true}, {"minBuyout", false}, {"market", false}, {"median", false}, {"quantity", false}};
    HistoryPoint point;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: point.date = member.date(); break;
            case 1: point.minBuyout = member.optionalInteger(); break;
            case 2: point.market = member.optionalInteger(); break;
            case 3: point.median = member.optionalInteger(); break;
            case 4: point.quantity = member.optionalInteger(); break;
        }
    });
    return point;
}

TSMItem readTSMItem(Member& object) {
    // All fields are optional; a point with none of them set reads as an empty TSMItem.
    static const FieldTable table{{"marketValue", false},       {"minBuyout", false},
                                  {"recent", false},            {"historical", false},
                                  {"regionMarketValue", false}, {"regionAverageSale", false},
                                  {"saleRate", false},          {"soldPerDay", false}};
    TSMItem item;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: item.marketValue = member.optionalInteger(); break;
            case 1: item.minBuyout = member.optionalInteger(); break;
            case 2: item.recent = member.optionalInteger(); break;
            case 3: item.historical = member.optionalInteger(); break;
            case 4: item.regionMarketValue = member.optionalInteger(); break;
            case 5: item.regionAverageSale = member.optionalInteger(); break;
            case 6: item.saleRate = member.optionalReal(); break;
            case 7: item.soldPerDay = member.optionalReal(); break;
        }
    });
    return item;
}

Holding readHolding(Member& object) {
    static const FieldTable table{{"character", true}, {"place", true}, {"count", true}, {"expiresAt", false}};
    Holding holding;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: holding.character = member.text(); break;
            case 1: holding.place = member.enumeration<ItemPlace>(itemPlaceFromRaw); break;
            case 2: holding.count = member.integer(); break;
            case 3: holding.expiresAt = member.optionalDate(); break;
        }
    });
    return holding;
}

ValuedItem readValuedItem(Member& object) {
    // Thirty-two fields, exactly FieldTable::maxFields, so this table cannot grow without raising
    // that limit.
    static const FieldTable table{
        {"id", true},           {"key", true},          {"itemID", true},      {"name", true},
        {"quality", true},      {"count", true},        {"tradable", true},    {"holdings", true},
        {"unitPrice", false},   {"priceSource", true},  {"value", true},       {"vendorPrice", false},
        {"minBuyout", false},   {"market", false},      {"supply", false},     {"soldPerDay", false},
        {"change24h", false},   {"average7d", false},   {"low", false},        {"high", false},
        {"first", false},       {"ownScan", false},     {"ownScanDate", false}, {"listAt", false},
        {"itemClass", false},   {"subclass", false},    {"decision", true},    {"reason", true},
        {"overridden", true},   {"marketURL", false},   {"history", true},     {"tradeSkillMaster", false}};
    ValuedItem item;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: item.id = member.text(); break;
            case 1: item.key = member.text(); break;
            case 2: item.itemID = member.integer(); break;
            case 3: item.name = member.text(); break;
            case 4: item.quality = member.integer(); break;
            case 5: item.count = member.integer(); break;
            case 6: item.tradable = member.flag(); break;
            case 7: item.holdings = member.list<Holding>(readHolding); break;
            case 8: item.unitPrice = member.optionalInteger(); break;
            case 9: item.priceSource = member.enumeration<PriceSource>(priceSourceFromRaw); break;
            case 10: item.value = member.integer(); break;
            case 11: item.vendorPrice = member.optionalInteger(); break;
            case 12: item.minBuyout = member.optionalInteger(); break;
            case 13: item.market = member.optionalInteger(); break;
            case 14: item.supply = member.optionalInteger(); break;
            case 15: item.soldPerDay = member.optionalReal(); break;
            case 16: item.change24h = member.optionalReal(); break;
            case 17: item.average7d = member.optionalInteger(); break;
            case 18: item.low = member.optionalInteger(); break;
            case 19: item.high = member.optionalInteger(); break;
            case 20: item.first = member.optionalInteger(); break;
            case 21: item.ownScan = member.optionalInteger(); break;
            case 22: item.ownScanDate = member.optionalDate(); break;
            case 23: item.listAt = member.optionalInteger(); break;
            case 24: item.itemClass = member.optionalInteger(); break;
            case 25: item.subclass = member.optionalInteger(); break;
            case 26: item.decision = member.enumeration<Decision>(decisionFromRaw); break;
            case 27: item.reason = member.text(); break;
            case 28: item.overridden = member.flag(); break;
            case 29: item.marketURL = member.optionalText(); break;
            // When history is skipped, item.history keeps its default, empty value, but the member
            // still counts as read, so its absence would still be reported as missing.
            case 30:
                // Left unread, the value is skipped when the next member is read.
                if (member.context().options.itemHistory) item.history = member.list<HistoryPoint>(readHistoryPoint);
                break;
            case 31:
                // Reset rather than left alone, so a null written after an earlier value of the
                // same member wins.
                if (member.isNull()) item.tradeSkillMaster.reset();
                else item.tradeSkillMaster = readTSMItem(member);
                break;
        }
    });
    return item;
}

InventoryWarning readWarning(Member& object) {
    static const FieldTable table{
        {"id", true}, {"kind", true}, {"severity", true}, {"message", true}, {"date", false}};
    InventoryWarning warning;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: warning.id = member.text(); break;
            case 1: warning.kind = member.enumeration<InventoryWarning::Kind>(warningKindFromRaw); break;
            case 2: warning.severity = member.enumeration<InventoryWarning::Severity>(warningSeverityFromRaw); break;
            case 3: warning.message = member.text(); break;
            case 4: warning.date = member.optionalDate(); break;
        }
    });
    return warning;
}

CharacterSummary readCharacter(Member& object) {
    static const FieldTable table{{"name", true},  {"realm", true},         {"faction", true},    {"className", true},
                                  {"money", true}, {"tradableValue", true}, {"professions", true}};
    CharacterSummary character;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: character.name = member.text(); break;
            case 1: character.realm = member.text(); break;
            case 2: character.faction = member.text(); break;
            case 3: character.className = member.text(); break;
            case 4: character.money = member.integer(); break;
            case 5: character.tradableValue = member.integer(); break;
            case 6: character.professions = member.list<Profession>(readProfession); break;
        }
    });
    return character;
}

DecisionTotal readTotal(Member& object) {
    static const FieldTable table{{"decision", true}, {"count", true}, {"value", true}};
    DecisionTotal total;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: total.decision = member.enumeration<Decision>(decisionFromRaw); break;
            case 1: total.count = member.integer(); break;
            case 2: total.value = member.integer(); break;
        }
    });
    return total;
}

PriceInfo readPriceInfo(Member& object) {
    static const FieldTable table{{"source", true},  {"region", true},    {"set", true},
                                  {"label", true},   {"faction", true},   {"house", true},
                                  {"updatedAt", true}, {"detection", true}, {"attributionURL", true}};
    PriceInfo info;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: info.source = member.text(); break;
            case 1: info.region = member.text(); break;
            case 2: info.set = member.text(); break;
            case 3: info.label = member.text(); break;
            case 4: info.faction = member.text(); break;
            case 5: info.house = member.integer(); break;
            case 6: info.updatedAt = member.date(); break;
            case 7: info.detection = member.text(); break;
            case 8: info.attributionURL = member.text(); break;
        }
    });
    return info;
}

TSMInfo readTSMInfo(Member& object) {
    static const FieldTable table{
        {"origin", true}, {"realm", true}, {"region", true}, {"updatedAt", true}, {"regionUpdatedAt", false}};
    TSMInfo info;
    readObject(object, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: info.origin = member.enumeration<TSMPrices::Origin>(originFromRaw); break;
            case 1: info.realm = member.text(); break;
            case 2: info.region = member.text(); break;
            case 3: info.updatedAt = member.date(); break;
            case 4: info.regionUpdatedAt = member.optionalDate(); break;
        }
    });
    return info;
}

InventorySnapshot readSnapshot(od::object& members, const Context& context, size_t& itemCount) {
    // The top level's table. "items" is slot 4, so it comes before "warnings" and "totals" when
    // the report order is chosen.
    static const FieldTable table{{"generatedAt", true}, {"folder", true}, {"raidDate", false},
                                  {"characters", true},  {"items", true},  {"warnings", true},
                                  {"totals", true},      {"prices", false}, {"tradeSkillMaster", false}};
    InventorySnapshot snapshot;
    // The parentless Place, whose errors read "the top level ..." and whose children read by bare
    // name.
    const Place top;
    readMembers(members, top, context, 0, table, [&](size_t field, Member& member) {
        switch (field) {
            case 0: snapshot.generatedAt = member.date(); break;
            case 1: snapshot.folder = member.text(); break;
            case 2: snapshot.raidDate = member.optionalDate(); break;
            case 3: snapshot.characters = member.list<CharacterSummary>(readCharacter); break;
            case 4:
                // With items off, only the count is taken and snapshot.items stays empty. Either
                // way, itemCount is written only while this member is read.
                if (member.context().options.items) {
                    snapshot.items = member.list<ValuedItem>(readValuedItem);
                    itemCount = snapshot.items.size();
                } else {
                    itemCount = member.count();
                }
                break;
            case 5: snapshot.warnings = member.list<InventoryWarning>(readWarning); break;
            case 6: snapshot.totals = member.list<DecisionTotal>(readTotal); break;
            case 7:
                if (member.isNull()) snapshot.prices.reset();
                else snapshot.prices = readPriceInfo(member);
                break;
            case 8:
                if (member.isNull()) snapshot.tradeSkillMaster.reset();
                else snapshot.tradeSkillMaster = readTSMInfo(member);
                break;
        }
    });
    return snapshot;
}

std::string_view syntaxProblem(error_code code) {
    switch (code) {
        case simdjson::EMPTY: return "it is empty";
        case simdjson::UTF8_ERROR: return "it holds bytes that are not UTF-8 text";
        // This text must name the same limit as maxDepth.
        case simdjson::DEPTH_ERROR: return "it nests values more than 512 levels deep";
        case simdjson::NUMBER_ERROR: return "it holds a malformed number or one beyond the range of a double";
        case simdjson::STRING_ERROR:
        case simdjson::UNCLOSED_STRING:
        case simdjson::UNESCAPED_CHARS: return "it holds a malformed string";
        case simdjson::CAPACITY: return "it is too large";
        default: return "its structure is broken";
    }
}

// Only white space may follow the document's value.
void requireEnd(od::document& document) {
    // current_location succeeds only while a token remains after the value, so any such token
    // counts as trailing content.
    const char* trailing = nullptr;
    if (document.current_location().get(trailing) == simdjson::SUCCESS) throw SyntaxFailure{simdjson::TRAILING_CONTENT};
}

// A document whose top level is not an object, checked whole before it is refused.
void validateOtherDocument(od::document& document, od::json_type type) {
    // Every branch reads the value in full, so a syntax error inside a non-object document wins
    // over the shape error that readDocument reports for it.
    switch (type) {
        case od::json_type::array: {
            od::array array;
            check(document.get_array().get(array));
            for (auto element : array) {
                od::value inner;
                check(element.get(inner));
                // Depth starts at 1 because the array itself is level 0.
                validate(inner, 1);
            }
            return;
        }
        case od::json_type::string: {
            std::string_view text;
            check(document.get_string().get(text));
            return;
        }
        case od::json_type::number: {
            double number = 0;
            check(document.get_double().get(number));
            return;
        }
        case od::json_type::boolean: {
            bool flag = false;
            check(document.get_bool().get(flag));
            return;
        }
        case od::json_type::null:
        case od::json_type::object: {
            bool isNull = false;
            check(document.is_null().get(isNull));
            if (!isNull) throw SyntaxFailure{simdjson::N_ATOM_ERROR};
            return;
        }
    }
}

}  // namespace

namespace snapshot_reading {

// The whole document: the snapshot, then nothing but white space.
InventorySnapshot readDocument(od::document& document, const Context& context, size_t& itemCount) {
    // Syntax errors raised anywhere here propagate at once; only shape errors are held in
    // `failure`.
    od::json_type type{};
    check(document.type().get(type));
    std::optional<InventorySnapshot> snapshot;
    std::optional<ShapeFailure> failure;
    if (type == od::json_type::object) {
        od::object members;
        check(document.get_object().get(members));
        try {
            snapshot = readSnapshot(members, context, itemCount);
        } catch (ShapeFailure& shape) {
            failure = std::move(shape);
        }
    } else {
        validateOtherDocument(document, type);
        failure = ShapeFailure{std::string(context.fileName) + ": the top level is not an object"};
    }
    // The trailing-content check runs before any held shape error is thrown, so bytes after the
    // value are reported as a syntax error first.
    requireEnd(document);
    if (failure) throw std::move(*failure);
    // `snapshot` is set whenever `failure` is empty: the object branch either assigns it or
    // catches the shape failure.
    return std::move(*snapshot);
}

// An item of the items array as a document of its own.
ValuedItem readItemDocument(od::document& document, size_t index, const Context& context) {
    // Errors from a separately parsed item must match those of the whole read, so the Place is
    // rebuilt as items[index] and the depth is 2, as it would be within the whole document.
    od::value value;
    check(document.get_value().get(value));
    static const Place top;
    static const Place items{&top, "items"};
    const Place place{&items, {}, index};
    Member member(value, place, context, 2);
    ValuedItem item = readValuedItem(member);
    // Nothing may follow the item within its own document.
    requireEnd(document);
    return item;
}

}  // namespace snapshot_reading

InventorySnapshot decodePaddedSnapshot(std::string_view text, std::string_view fileName, SnapshotReadOptions options,
                                       size_t* itemCount) {
    // The Context refers to fileName and options by the readers' use throughout this call, so both
    // live on this frame for the whole decode.
    const Context context{fileName, options};
    // A byte order mark some editors write in front of UTF-8 text is not part of the JSON.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t count = 0;
    // On the piecewise path, readStreamed gives nullopt when it cannot finish the quick read, and
    // control falls through to parsing the whole document.
    if (options.piecewise) {
        size_t offset = 0;
        const ByteSource source = [&](char* into, size_t capacity) {
            // Returns 0 once offset reaches the end, which signals the end of the text to
            // readStreamed.
            const size_t copied = std::min(capacity, text.size() - offset);
            std::memcpy(into, text.data() + offset, copied);
            offset += copied;
            return copied;
        };
        if (std::optional<InventorySnapshot> snapshot = readStreamed(source, context, count)) {
            // itemCount is written only on success, never with a partial count.
            if (itemCount != nullptr) *itemCount = count;
            return std::move(*snapshot);
        }
    }
    try {
        od::parser parser;
        od::document document;
        // The capacity includes the padding after the text, which lets simdjson parse the bytes in
        // place without copying them.
        check(parser.iterate(text.data(), text.size(), text.size() + snapshotTextPadding).get(document));
        InventorySnapshot snapshot = readDocument(document, context, count);
        if (itemCount != nullptr) *itemCount = count;
        // The whole-document path reads the items into the list first and then hands them over in
        // file order, so the caller's list ends empty just as it does after a streamed read.
        if (options.takeItem) {
            for (size_t index = 0; index < snapshot.items.size(); ++index)
                options.takeItem(index, std::move(snapshot.items[index]));
            snapshot.items.clear();
        }
        return snapshot;
    } catch (const SyntaxFailure& failure) {
        throw SnapshotDecodingError(std::string(fileName) + " is not valid JSON: " +
                                    std::string(syntaxProblem(failure.code)) + ".");
    } catch (ShapeFailure& failure) {
        throw SnapshotDecodingError(std::move(failure.text));
    }
}

InventorySnapshot decodeSnapshot(std::string_view text, std::string_view fileName, SnapshotReadOptions options,
                                 size_t* itemCount) {
    // Copying the text once gives it the trailing readable bytes that decodePaddedSnapshot
    // requires. The padding is spaces, and the view passed on excludes it.
    std::string padded;
    padded.reserve(text.size() + snapshotTextPadding);
    padded.append(text);
    padded.append(snapshotTextPadding, ' ');
    return decodePaddedSnapshot(std::string_view(padded.data(), text.size()), fileName, options, itemCount);
}

InventorySnapshot decodeSnapshotFromSource(const ByteSource& source, const std::function<std::string_view()>& wholeText,
                                            std::string_view fileName, SnapshotReadOptions options, size_t* itemCount) {
    if (options.piecewise) {
        size_t count = 0;
        // A Context made from this call's options is handed to the streamed read.
        if (std::optional<InventorySnapshot> snapshot = readStreamed(source, Context{fileName, options}, count)) {
            if (itemCount != nullptr) *itemCount = count;
            return std::move(*snapshot);
        }
    }
    // Turned off so that decodePaddedSnapshot goes straight to the whole parse instead of
    // streaming wholeText again. wholeText must supply the padding bytes after its text.
    options.piecewise = false;
    return decodePaddedSnapshot(wholeText(), fileName, options, itemCount);
}

}  // namespace hoardwell
