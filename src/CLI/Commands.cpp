#include "CLI/Commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "CLI/SnapshotDocument.h"
#include "Platform/Numbers.h"

namespace hoardwell::cli {

namespace {

using Json = nlohmann::json;

constexpr const char* usage =
    "Usage: hoardwell status | summary | items [--decision LIST] [--query TEXT] [--limit N] | item TEXT | warnings";
constexpr const char* moneyUnit = "copper (1 gold = 100 silver = 10000 copper)";
constexpr int64_t defaultLimit = 50;

struct DecisionName {
    std::string_view raw;
    std::string_view title;
};
constexpr std::array<DecisionName, 5> decisions = {{
    {"sell", "Sell now"},
    {"hold", "Hold for raids"},
    {"keep", "Keep"},
    {"vendor", "Vendor"},
    {"soulbound", "Soulbound"},
}};

std::optional<std::string_view> decisionTitle(std::string_view raw) {
    for (const auto& decision : decisions)
        if (decision.raw == raw) return decision.title;
    return std::nullopt;
}

std::string folded(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

int64_t integerMember(const Json& object, const char* member) {
    auto found = object.find(member);
    return found != object.end() && found->is_number_integer() ? found->get<int64_t>() : 0;
}

void copyIfPresent(const Json& from, Json& to, const char* member) {
    if (auto found = from.find(member); found != from.end()) to[member] = *found;
}

// Unit price against the 7-day average, as a fraction (-0.1 is 10% below), to four places.
std::optional<double> trend7d(const Json& item) {
    auto price = item.find("unitPrice");
    auto average = item.find("average7d");
    if (price == item.end() || average == item.end()) return std::nullopt;
    if (!price->is_number() || !average->is_number() || average->get<double>() <= 0) return std::nullopt;
    double trend = price->get<double>() / average->get<double>() - 1;
    if (!std::isfinite(trend)) return std::nullopt;
    return std::round(trend * 10000) / 10000;
}

Json itemLine(const Json& item) {
    Json line = Json::object();
    for (const char* member : {"id", "key", "itemID", "name", "quality", "count", "decision", "reason", "overridden",
                               "unitPrice", "priceSource", "value", "listAt"})
        copyIfPresent(item, line, member);
    if (auto trend = trend7d(item)) line["trend7d"] = *trend;
    Json where = Json::array();
    for (const auto& holding : item["holdings"]) {
        Json place = Json::object();
        for (const char* member : {"character", "place", "count", "expiresAt"}) copyIfPresent(holding, place, member);
        where.push_back(std::move(place));
    }
    line["where"] = std::move(where);
    return line;
}

Json status(const Json& snapshot, const std::filesystem::path& file) {
    return {
        {"snapshotFile", file.string()},
        {"generatedAt", snapshot["generatedAt"]},
        {"folder", snapshot["folder"]},
        {"prices", snapshot.value("prices", Json())},
        {"tradeSkillMaster", snapshot.value("tradeSkillMaster", Json())},
        {"items", snapshot["items"].size()},
        {"warnings", snapshot["warnings"].size()},
    };
}

Json summary(const Json& snapshot) {
    int64_t gold = 0;
    int64_t tradable = 0;
    Json characters = Json::array();
    for (const auto& character : snapshot["characters"]) {
        gold = saturatingAdd(gold, integerMember(character, "money"));
        tradable = saturatingAdd(tradable, integerMember(character, "tradableValue"));
        Json line = Json::object();
        for (const char* member : {"name", "realm", "faction", "className", "money", "tradableValue"})
            copyIfPresent(character, line, member);
        characters.push_back(std::move(line));
    }
    Json totals = Json::array();
    for (const auto& total : snapshot["totals"]) {
        Json line = total;
        if (auto raw = total.find("decision"); raw != total.end() && raw->is_string())
            if (auto title = decisionTitle(raw->get_ref<const std::string&>())) line["title"] = *title;
        totals.push_back(std::move(line));
    }
    return {
        {"generatedAt", snapshot["generatedAt"]},
        {"moneyUnit", moneyUnit},
        {"gold", gold},
        {"tradableValue", tradable},
        {"characters", std::move(characters)},
        {"totals", std::move(totals)},
        {"warnings", snapshot["warnings"]},
    };
}

Json items(const Json& snapshot, const std::vector<std::string>& options) {
    std::optional<std::string> decision;
    std::optional<std::string> query;
    int64_t limit = defaultLimit;
    for (size_t i = 0; i < options.size(); i += 2) {
        const auto& option = options[i];
        if (i + 1 >= options.size()) throw CommandError(option + " needs a value. " + usage);
        const auto& value = options[i + 1];
        if (option == "--decision") {
            if (!decisionTitle(value))
                throw CommandError("--decision must be sell, hold, keep, vendor or soulbound, not \"" + value + "\".");
            decision = value;
        } else if (option == "--query") {
            query = folded(value);
        } else if (option == "--limit") {
            auto number = parseInt64(value);
            if (!number || *number < 0)
                throw CommandError("--limit must be a whole number of 0 or more, not \"" + value + "\".");
            limit = *number;
        } else {
            throw CommandError("Unknown option " + option + ". " + usage);
        }
    }

    std::vector<const Json*> matches;
    for (const auto& item : snapshot["items"]) {
        if (decision && item["decision"] != *decision) continue;
        if (query && folded(item["name"].get_ref<const std::string&>()).find(*query) == std::string::npos) continue;
        matches.push_back(&item);
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Json* a, const Json* b) {
        return (*a)["value"].get<int64_t>() > (*b)["value"].get<int64_t>();
    });

    Json list = Json::array();
    for (const Json* item : matches) {
        if (static_cast<int64_t>(list.size()) >= limit) break;
        list.push_back(itemLine(*item));
    }
    return {
        {"moneyUnit", moneyUnit},
        {"matching", matches.size()},
        {"shown", list.size()},
        {"items", std::move(list)},
    };
}

// Looks for the item by identifier, key, item ID, whole name, then part of the name, in
// that order; within one kind of match the most valuable item wins.
Json item(const Json& snapshot, const std::string& text) {
    const auto& all = snapshot["items"];
    const auto lowered = folded(text);
    const auto itemID = parseInt64(text);
    const std::array<std::function<bool(const Json&)>, 5> kinds = {
        [&](const Json& item) { return item["id"] == text; },
        [&](const Json& item) { return item["key"] == text; },
        [&](const Json& item) { return itemID && item["itemID"].get<int64_t>() == *itemID; },
        [&](const Json& item) { return folded(item["name"].get_ref<const std::string&>()) == lowered; },
        [&](const Json& item) {
            return !lowered.empty() && folded(item["name"].get_ref<const std::string&>()).find(lowered) != std::string::npos;
        },
    };
    for (const auto& matches : kinds) {
        std::vector<const Json*> found;
        for (const auto& candidate : all)
            if (matches(candidate)) found.push_back(&candidate);
        if (found.empty()) continue;
        std::stable_sort(found.begin(), found.end(), [](const Json* a, const Json* b) {
            return (*a)["value"].get<int64_t>() > (*b)["value"].get<int64_t>();
        });
        Json answer = *found.front();
        if (auto trend = trend7d(answer)) answer["trend7d"] = *trend;
        if (auto title = decisionTitle(answer["decision"].get_ref<const std::string&>()))
            answer["decisionTitle"] = *title;
        if (found.size() > 1) {
            Json others = Json::array();
            for (size_t i = 1; i < found.size(); ++i) others.push_back((*found[i])["id"]);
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
    if (command == "item" && rest.size() != 1) throw CommandError(std::string("item needs exactly one TEXT. ") + usage);
    if (command != "item" && command != "items" && !rest.empty())
        throw CommandError(command + " takes no arguments. " + usage);

    const Json snapshot = loadSnapshot(snapshotFile);
    if (command == "status") return status(snapshot, snapshotFile);
    if (command == "summary") return summary(snapshot);
    if (command == "items") return items(snapshot, rest);
    if (command == "item") return item(snapshot, rest.front());
    return {{"warnings", snapshot["warnings"]}};
}

}  // namespace

CommandOutcome runCommand(const std::vector<std::string>& arguments, const std::filesystem::path& snapshotFile) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "help"))
        return {0, std::string(usage) + "\n", {}};
    try {
        Json result = answer(arguments, snapshotFile);
        return {0, result.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", {}};
    } catch (const CommandError& error) {
        return {1, {}, std::string(error.what()) + "\n"};
    }
}

}  // namespace hoardwell::cli
