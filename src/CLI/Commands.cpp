#include "CLI/Commands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "CLI/SnapshotFile.h"
#include "InventoryCore/Valuation/PrettyJSON.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "Platform/Numbers.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell::cli {

namespace {

using Json = nlohmann::json;

constexpr const char* usage =
    "Usage: hoardwell status | summary | items [--decision LIST] [--query TEXT] [--limit N] | item TEXT | warnings";
constexpr const char* moneyUnit = "copper (1 gold = 100 silver = 10000 copper)";
constexpr int64_t defaultLimit = 50;

// The snapshot both as records, for choosing, and as its file form, for answering; the
// item at an index is the same in both.
struct Snapshot {
    InventorySnapshot model;
    Json document;
};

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

Json itemLine(const Snapshot& snapshot, size_t index) {
    const Json& item = snapshot.document["items"][index];
    Json line = Json::object();
    for (const char* member : {"id", "key", "itemID", "name", "quality", "count", "decision", "reason", "overridden",
                               "unitPrice", "priceSource", "value", "listAt"})
        copyIfPresent(item, line, member);
    putTrend(snapshot.model.items[index], line);
    line["where"] = item["holdings"];
    return line;
}

Json status(const Snapshot& snapshot, const std::filesystem::path& file) {
    const auto& model = snapshot.model;
    const auto& document = snapshot.document;
    Json answer = {
        {"snapshotFile", file.string()},
        {"generatedAt", document["generatedAt"]},
        {"folder", model.folder},
        {"prices", document.value("prices", Json())},
        {"tradeSkillMaster", document.value("tradeSkillMaster", Json())},
        {"items", model.items.size()},
        {"warnings", model.warnings.size()},
    };
    if (auto updated = model.pricesUpdatedAt()) answer["pricesUpdatedAt"] = snapshotDateText(*updated);
    return answer;
}

Json summary(const Snapshot& snapshot) {
    const auto& model = snapshot.model;
    Json characters = Json::array();
    for (const auto& character : snapshot.document["characters"]) {
        Json line = Json::object();
        for (const char* member : {"name", "realm", "faction", "className", "money", "tradableValue"})
            copyIfPresent(character, line, member);
        characters.push_back(std::move(line));
    }
    Json totals = Json::array();
    for (Decision decision : DecisionList::allCases) {
        DecisionTotal total = model.total(decision);
        totals.push_back({{"decision", rawValue(decision)},
                          {"title", title(decision)},
                          {"count", total.count},
                          {"value", total.value}});
    }
    return {
        {"generatedAt", snapshot.document["generatedAt"]},
        {"moneyUnit", moneyUnit},
        {"gold", model.gold()},
        {"tradableValue", model.tradableValue()},
        {"characters", std::move(characters)},
        {"totals", std::move(totals)},
        {"warnings", snapshot.document["warnings"]},
    };
}

bool nameContains(const ValuedItem& item, const std::string& loweredQuery) {
    return lowercased(item.name).find(loweredQuery) != std::string::npos;
}

Json items(const Snapshot& snapshot, const std::vector<std::string>& options) {
    std::optional<Decision> decision;
    std::optional<std::string> query;
    int64_t limit = defaultLimit;
    for (size_t i = 0; i < options.size(); i += 2) {
        const auto& option = options[i];
        if (i + 1 >= options.size()) throw CommandError(option + " needs a value. " + usage);
        const auto& value = options[i + 1];
        if (option == "--decision") {
            decision = decisionFromRaw(value);
            if (!decision)
                throw CommandError("--decision must be sell, hold, keep, vendor or soulbound, not \"" + value + "\".");
        } else if (option == "--query") {
            query = lowercased(value);
        } else if (option == "--limit") {
            auto number = parseInt64(value);
            if (!number || *number < 0)
                throw CommandError("--limit must be a whole number of 0 or more, not \"" + value + "\".");
            limit = *number;
        } else {
            throw CommandError("Unknown option " + option + ". " + usage);
        }
    }

    auto matches = byValue(snapshot.model, [&](const ValuedItem& item) {
        return (!decision || item.decision == *decision) && (!query || nameContains(item, *query));
    });
    Json list = Json::array();
    for (size_t index : matches) {
        if (static_cast<int64_t>(list.size()) >= limit) break;
        list.push_back(itemLine(snapshot, index));
    }
    return {
        {"moneyUnit", moneyUnit},
        {"matching", matches.size()},
        {"shown", list.size()},
        {"items", std::move(list)},
    };
}

// By identifier, key, item ID, whole name, then part of the name: the first kind that
// matches anything decides, and within it the most valuable item is the answer.
Json item(const Snapshot& snapshot, const std::string& text) {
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
        auto found = byValue(snapshot.model, matches);
        if (found.empty()) continue;
        const ValuedItem& best = snapshot.model.items[found.front()];
        Json answer = snapshot.document["items"][found.front()];
        putTrend(best, answer);
        answer["decisionTitle"] = title(best.decision);
        if (found.size() > 1) {
            Json others = Json::array();
            for (size_t i = 1; i < found.size(); ++i) others.push_back(snapshot.model.items[found[i]].id);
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

    Snapshot snapshot;
    snapshot.model = loadSnapshot(snapshotFile);
    snapshot.document = snapshotJSON(snapshot.model);
    if (command == "status") return status(snapshot, snapshotFile);
    if (command == "summary") return summary(snapshot);
    if (command == "items") return items(snapshot, rest);
    if (command == "item") return item(snapshot, rest.front());
    return {{"warnings", snapshot.document["warnings"]}};
}

}  // namespace

CommandOutcome runCommand(const std::vector<std::string>& arguments, const std::filesystem::path& snapshotFile) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "help"))
        return {0, std::string(usage) + "\n", {}};
    try {
        return {0, prettyJSON(answer(arguments, snapshotFile)) + "\n", {}};
    } catch (const CommandError& error) {
        return {1, {}, std::string(error.what()) + "\n"};
    }
}

}  // namespace hoardwell::cli
