#include "InventoryCore/Market/HouseDetector.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "Platform/Numbers.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell::HouseDetector {

namespace {

constexpr size_t minimumOverlap = 30;

Choice choiceOf(const Candidate& candidate, Method method) {
    return Choice{candidate.houseSet->set, candidate.houseSet->label, candidate.house, method};
}

}  // namespace

std::vector<Candidate> candidates(const MarketHouses& houses, const std::string& factionKey) {
    std::vector<Candidate> result;
    for (const auto& houseSet : houses.sets) {
        if (houseSet.empty) continue;
        auto found = houseSet.houses.find(factionKey);
        if (found != houseSet.houses.end()) result.push_back({&houseSet, found->second});
    }
    return result;
}

std::optional<Method::OwnScans> Method::ownScansResult() const {
    if (const auto* ownScans = std::get_if<OwnScans>(&value_)) return *ownScans;
    return std::nullopt;
}

std::string_view Method::caseName() const {
    switch (kind()) {
        case Kind::ownScans: return "ownScans";
        case Kind::realmName: return "realmName";
        case Kind::fallback: return "fallback";
        case Kind::manual: return "manual";
    }
    return "fallback";
}

std::optional<Score> score(const OwnPrices& own, const MarketSnapshot& market) {
    std::vector<double> values;
    for (const auto& row : market.rows) {
        if (!row.suffix.empty()) continue;
        auto ownPrice = own.find(row.itemID);
        if (ownPrice == own.end() || ownPrice->second <= 0) continue;
        std::optional<int64_t> price = row.minBuyout ? row.minBuyout : row.market;
        if (!price || *price <= 0) continue;
        values.push_back(std::fabs(std::log(static_cast<double>(ownPrice->second) / static_cast<double>(*price))));
    }
    if (values.size() < minimumOverlap) return std::nullopt;
    std::sort(values.begin(), values.end());
    return Score{values[values.size() / 2], static_cast<int64_t>(values.size())};
}

std::optional<Choice> choose(const MarketHouses& houses, std::string_view faction, std::string_view realm,
                             const OwnPrices& own, const std::map<std::string, MarketSnapshot>& markets) {
    const std::string factionKey = lowercased(faction);
    const std::vector<Candidate> sets = candidates(houses, factionKey);
    if (sets.empty()) return std::nullopt;

    const Candidate* best = nullptr;
    Score bestScore;
    for (const auto& candidate : sets) {
        auto market = markets.find(candidate.houseSet->set);
        if (market == markets.end()) continue;
        auto result = score(own, market->second);
        if (!result) continue;
        if (!best || result->score < bestScore.score) {
            best = &candidate;
            bestScore = *result;
        }
    }
    if (best) return choiceOf(*best, Method::ownScans(bestScore.score, bestScore.overlap));

    for (const auto& candidate : sets)
        if (equalIgnoringCase(candidate.houseSet->label, realm)) return choiceOf(candidate, Method::realmName());

    if (houses.defaultSet)
        for (const auto& candidate : sets)
            if (candidate.houseSet->set == *houses.defaultSet) return choiceOf(candidate, Method::fallback());
    return choiceOf(sets.front(), Method::fallback());
}

namespace {

const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) throw ChoiceDecodingError(std::string("No value associated with key \"") + key + "\".");
    return *found;
}

std::string stringMember(const nlohmann::json& object, const char* key) {
    const auto& value = member(object, key);
    if (!value.is_string()) throw ChoiceDecodingError(std::string("Expected a string for \"") + key + "\".");
    return value.get<std::string>();
}

int64_t integerMember(const nlohmann::json& object, const char* key) {
    const auto& value = member(object, key);
    std::optional<int64_t> result;
    if (value.is_number_integer() && !value.is_number_unsigned())
        result = value.get<int64_t>();
    else if (value.is_number_unsigned())
        result = checkedInt64(static_cast<double>(value.get<uint64_t>()));
    else if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>())
        result = checkedInt64(value.get<double>());
    if (!result) throw ChoiceDecodingError(std::string("Expected an integer for \"") + key + "\".");
    return *result;
}

double numberMember(const nlohmann::json& object, const char* key) {
    const auto& value = member(object, key);
    if (!value.is_number()) throw ChoiceDecodingError(std::string("Expected a number for \"") + key + "\".");
    return value.get<double>();
}

const nlohmann::json& objectMember(const nlohmann::json& object, const char* key) {
    const auto& value = member(object, key);
    if (!value.is_object()) throw ChoiceDecodingError(std::string("Expected an object for \"") + key + "\".");
    return value;
}

Method readMethod(const nlohmann::json& method) {
    static constexpr const char* caseNames[] = {"ownScans", "realmName", "fallback", "manual"};
    const char* present = nullptr;
    int count = 0;
    for (const char* name : caseNames) {
        if (method.contains(name)) {
            present = name;
            ++count;
        }
    }
    if (count != 1) throw ChoiceDecodingError("Invalid number of keys found, expected one.");
    const auto& payload = objectMember(method, present);
    const std::string_view name(present);
    if (name == "ownScans") return Method::ownScans(numberMember(payload, "score"), integerMember(payload, "overlap"));
    if (name == "realmName") return Method::realmName();
    if (name == "fallback") return Method::fallback();
    return Method::manual();
}

}  // namespace

std::string Choice::jsonData() const {
    nlohmann::json payload = nlohmann::json::object();
    if (auto ownScans = method.ownScansResult()) {
        payload["score"] = ownScans->score;
        payload["overlap"] = ownScans->overlap;
    }
    nlohmann::json methodObject = nlohmann::json::object();
    methodObject[std::string(method.caseName())] = payload;
    nlohmann::json json = {{"set", set}, {"label", label}, {"house", house}, {"method", methodObject}};
    return json.dump();
}

Choice Choice::fromJSONData(std::string_view bytes) {
    const nlohmann::json json = nlohmann::json::parse(bytes);
    if (!json.is_object()) throw ChoiceDecodingError("Expected a choice object.");
    Choice choice;
    choice.set = stringMember(json, "set");
    choice.label = stringMember(json, "label");
    choice.house = integerMember(json, "house");
    choice.method = readMethod(objectMember(json, "method"));
    return choice;
}

}  // namespace hoardwell::HouseDetector
