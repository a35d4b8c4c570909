#include "CLI/Commands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>

#include "CLI/MostValuableItems.h"
#include "CLI/SnapshotFile.h"
#include "InventoryCore/Valuation/PrettyJSON.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "Platform/Numbers.h"
#include "Platform/UTF8.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell::cli {

namespace {

using Json = nlohmann::json;

constexpr const char* usage =
    "Usage: hoardwell status | summary | items [--decision LIST] [--query TEXT] [--limit N] | item TEXT | warnings";
constexpr const char* moneyUnit = "copper (1 gold = 100 silver = 10000 copper)";
constexpr int64_t defaultLimit = 50;

void copyIfPresent(const Json& from, Json& to, const char* member) {
    if (auto found = from.find(member); found != from.end()) to[member] = *found;
}

void putTrend(const ValuedItem& item, Json& to) {
    auto trend = item.trend7d();
    if (trend && std::isfinite(*trend)) to["trend7d"] = std::round(*trend * 10000) / 10000;
}

// Most valuable first; items of equal value keep the snapshot's order.
std::vector<size_t> byValue(const InventorySnapshot& snapshot, const std::function<bool(const ValuedItem&)>& keep) {
    std::vector<size_t> indices;
    for (size_t i = 0; i < snapshot.items.size(); ++i)
        if (keep(snapshot.items[i])) indices.push_back(i);
    std::stable_sort(indices.begin(), indices.end(),
                     [&](size_t a, size_t b) { return snapshot.items[a].value > snapshot.items[b].value; });
    return indices;
}

template <typename Record>
Json optionalRecordJSON(const std::optional<Record>& record) {
    return record ? recordJSON(*record) : Json();
}

template <typename Record>
Json listJSON(const std::vector<Record>& records) {
    Json list = Json::array();
    for (const Record& record : records) list.push_back(recordJSON(record));
    return list;
}

Json itemLine(const ValuedItem& item) {
    const Json full = recordJSON(item);
    Json line = Json::object();
    for (const char* member : {"id", "key", "itemID", "name", "quality", "count", "decision", "reason", "overridden",
                               "unitPrice", "priceSource", "value", "listAt"})
        copyIfPresent(full, line, member);
    putTrend(item, line);
    line["where"] = full["holdings"];
    return line;
}

Json status(const InventorySnapshot& snapshot, size_t itemCount, const std::filesystem::path& file) {
    Json answer = {
        {"snapshotFile", file.string()},
        {"generatedAt", snapshotDateText(snapshot.generatedAt)},
        {"folder", snapshot.folder},
        {"prices", optionalRecordJSON(snapshot.prices)},
        {"tradeSkillMaster", optionalRecordJSON(snapshot.tradeSkillMaster)},
        {"items", itemCount},
        {"warnings", snapshot.warnings.size()},
    };
    if (auto updated = snapshot.pricesUpdatedAt()) answer["pricesUpdatedAt"] = snapshotDateText(*updated);
    return answer;
}

Json summary(const InventorySnapshot& snapshot) {
    Json characters = Json::array();
    for (const auto& character : snapshot.characters)
        characters.push_back({{"name", character.name},
                              {"realm", character.realm},
                              {"faction", character.faction},
                              {"className", character.className},
                              {"money", character.money},
                              {"tradableValue", character.tradableValue}});
    Json totals = Json::array();
    for (Decision decision : DecisionList::allCases) {
        DecisionTotal total = snapshot.total(decision);
        totals.push_back({{"decision", rawValue(decision)},
                          {"title", title(decision)},
                          {"count", total.count},
                          {"value", total.value}});
    }
    return {
        {"generatedAt", snapshotDateText(snapshot.generatedAt)},
        {"moneyUnit", moneyUnit},
        {"gold", snapshot.gold()},
        {"tradableValue", snapshot.tradableValue()},
        {"characters", std::move(characters)},
        {"totals", std::move(totals)},
        {"warnings", listJSON(snapshot.warnings)},
    };
}

bool nameContains(const ValuedItem& item, const std::string& loweredQuery) {
    return lowercased(item.name).find(loweredQuery) != std::string::npos;
}

// What the items command asks for.
struct ItemsQuery {
    std::optional<Decision> decision;
    std::optional<std::string> loweredName;
    int64_t limit = defaultLimit;

    bool matches(const ValuedItem& item) const {
        return (!decision || item.decision == *decision) && (!loweredName || nameContains(item, *loweredName));
    }
};

ItemsQuery itemsQuery(const std::vector<std::string>& options) {
    ItemsQuery query;
    for (size_t i = 0; i < options.size(); i += 2) {
        const auto& option = options[i];
        if (i + 1 >= options.size()) throw CommandError(option + " needs a value. " + usage);
        const auto& value = options[i + 1];
        if (option == "--decision") {
            query.decision = decisionFromRaw(value);
            if (!query.decision)
                throw CommandError("--decision must be sell, hold, keep, vendor or soulbound, not \"" + value + "\".");
        } else if (option == "--query") {
            query.loweredName = lowercased(value);
        } else if (option == "--limit") {
            auto number = parseInt64(value);
            if (!number || *number < 0)
                throw CommandError("--limit must be a whole number of 0 or more, not \"" + value + "\".");
            query.limit = *number;
        } else {
            throw CommandError("Unknown option " + option + ". " + usage);
        }
    }
    return query;
}

// The items are looked at one by one as they are read, and only those shown are kept. A
// snapshot that cannot be read is reported before options that make no sense.
Json items(const std::filesystem::path& snapshotFile, const std::vector<std::string>& options) {
    std::optional<ItemsQuery> query;
    std::optional<CommandError> refusal;
    try {
        query = itemsQuery(options);
    } catch (const CommandError& error) {
        refusal = error;
    }
    const auto limit = static_cast<size_t>(query ? static_cast<uint64_t>(query->limit) : 0);
    MostValuableItems selection([&](const ValuedItem& item) { return query && query->matches(item); }, limit);
    loadSnapshot(snapshotFile,
                 {.itemHistory = false,
                  .takeItem = [&](size_t index, ValuedItem&& item) { selection.take(index, std::move(item)); }},
                 nullptr);
    if (refusal) throw *refusal;
    const size_t matching = selection.matching();
    Json list = Json::array();
    for (const ValuedItem& item : std::move(selection).best()) list.push_back(itemLine(item));
    return {
        {"moneyUnit", moneyUnit},
        {"matching", matching},
        {"shown", list.size()},
        {"items", std::move(list)},
    };
}

// By identifier, key, item ID, whole name, then part of the name: the first kind that
// matches anything decides, and within it the most valuable item is the answer.
Json item(const InventorySnapshot& snapshot, const std::string& text) {
    const auto lowered = lowercased(text);
    const auto itemID = parseInt64(text);
    const std::function<bool(const ValuedItem&)> kinds[] = {
        [&](const ValuedItem& item) { return item.id == text; },
        [&](const ValuedItem& item) { return item.key == text; },
        [&](const ValuedItem& item) { return itemID && item.itemID == *itemID; },
        [&](const ValuedItem& item) { return equalIgnoringCase(item.name, text); },
        [&](const ValuedItem& item) { return !text.empty() && nameContains(item, lowered); },
    };
    for (const auto& matches : kinds) {
        auto found = byValue(snapshot, matches);
        if (found.empty()) continue;
        const ValuedItem& best = snapshot.items[found.front()];
        Json answer = recordJSON(best);
        putTrend(best, answer);
        answer["decisionTitle"] = title(best.decision);
        if (found.size() > 1) {
            Json others = Json::array();
            for (size_t i = 1; i < found.size(); ++i) others.push_back(snapshot.items[found[i]].id);
            answer["otherMatches"] = std::move(others);
        }
        return {{"moneyUnit", moneyUnit}, {"item", std::move(answer)}};
    }
    throw CommandError("No item matches \"" + text + "\".");
}

Json answer(const std::vector<std::string>& arguments, const std::filesystem::path& snapshotFile) {
    if (arguments.empty()) throw CommandError(usage);
    const auto& command = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    const bool known = command == "status" || command == "summary" || command == "items" || command == "item" ||
                       command == "warnings";
    if (!known) throw CommandError("Unknown command \"" + command + "\". " + usage);
    if (command == "item" && rest.size() != 1) throw CommandError(std::string("item needs one TEXT. ") + usage);
    if (command != "item" && command != "items" && !rest.empty())
        throw CommandError(command + " takes no arguments. " + usage);

    if (command == "items") return items(snapshotFile, rest);
    // Only the answer about one item needs the items, with their price history; status
    // counts them, and summary and warnings need none.
    size_t itemCount = 0;
    const InventorySnapshot snapshot = loadSnapshot(snapshotFile, {.items = command == "item"}, &itemCount);
    if (command == "status") return status(snapshot, itemCount, snapshotFile);
    if (command == "summary") return summary(snapshot);
    if (command == "item") return item(snapshot, rest.front());
    return {{"warnings", listJSON(snapshot.warnings)}};
}

}  // namespace

CommandOutcome runCommand(const std::vector<std::string>& arguments, const std::filesystem::path& snapshotFile) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "help"))
        return {0, std::string(usage) + "\n", {}};
    // Error texts quote paths and arguments, which need not be UTF-8.
    try {
        return {0, prettyJSON(answer(arguments, snapshotFile)) + "\n", {}};
    } catch (const CommandError& error) {
        return {1, {}, replacingInvalidUTF8(error.what()) + "\n"};
    } catch (const std::bad_alloc&) {
        return {1, {}, replacingInvalidUTF8("Not enough memory to answer from " + snapshotFile.string() + ".") + "\n"};
    }
}

}  // namespace hoardwell::cli
