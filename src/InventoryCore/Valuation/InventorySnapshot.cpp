/*
 * Implements the snapshot's derived figures and the string forms of warning kinds and severities.
 * The parsers search local arrays of every case through rawValue, so any other string gives
 * nothing. houseLabel turns a TradeSkillMaster realm key into display words. The snapshot helpers
 * pick the later price update, sum character money and tradable value with saturation, and look up
 * the total for one list.
 */
#include "InventoryCore/Valuation/InventorySnapshot.h"

#include <algorithm>

#include "Platform/Numbers.h"

namespace hoardwell {

std::optional<double> ValuedItem::trend7d() const {
    // Example: unit 90 and average 100 give −0.1.
    if (!unitPrice || !average7d || *average7d <= 0) return std::nullopt;
    return static_cast<double>(*unitPrice) / static_cast<double>(*average7d) - 1;
}

namespace {

constexpr InventoryWarning::Kind allKinds[] = {InventoryWarning::Kind::mailExpiring,
                                               InventoryWarning::Kind::auctionEnded,
                                               InventoryWarning::Kind::pricesStale, InventoryWarning::Kind::noPrices};
constexpr InventoryWarning::Severity allSeverities[] = {
    InventoryWarning::Severity::info, InventoryWarning::Severity::warning, InventoryWarning::Severity::critical};

// These handle ASCII only; bytes of multi-byte UTF-8 pass through unchanged, so accented letters
// keep their case.
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isWordSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string capitalized(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    bool atWordStart = true;
    for (char c : word) {
        out.push_back(atWordStart ? asciiUpper(c) : asciiLower(c));
        // A letter after any space, tab or line break starts a word. Example: "the OLD ones"
        // becomes "The Old Ones". A hyphen does not start a word, and houseLabel splits on hyphens
        // before calling this.
        atWordStart = isWordSeparator(c);
    }
    return out;
}

}  // namespace

std::string_view rawValue(InventoryWarning::Kind kind) {
    switch (kind) {
        case InventoryWarning::Kind::mailExpiring: return "mailExpiring";
        case InventoryWarning::Kind::auctionEnded: return "auctionEnded";
        case InventoryWarning::Kind::pricesStale: return "pricesStale";
        case InventoryWarning::Kind::noPrices: return "noPrices";
    }
    // Reached only by a value outside the enum.
    return "noPrices";
}

std::optional<InventoryWarning::Kind> warningKindFromRaw(std::string_view raw) {
    for (auto kind : allKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

std::string_view rawValue(InventoryWarning::Severity severity) {
    switch (severity) {
        case InventoryWarning::Severity::info: return "info";
        case InventoryWarning::Severity::warning: return "warning";
        case InventoryWarning::Severity::critical: return "critical";
    }
    return "info";
}

std::optional<InventoryWarning::Severity> warningSeverityFromRaw(std::string_view raw) {
    for (auto severity : allSeverities)
        if (rawValue(severity) == raw) return severity;
    return std::nullopt;
}

std::string TSMInfo::houseLabel() const {
    std::string label;
    std::string_view rest = realm;
    // Splits on '-'. Example: "normal--alliance-" yields "normal", an empty part, "alliance", and
    // reads "PvE Alliance".
    while (!rest.empty()) {
        size_t dash = rest.find('-');
        std::string_view part = rest.substr(0, dash);
        rest = dash == std::string_view::npos ? std::string_view{} : rest.substr(dash + 1);
        // Empty parts come from doubled, leading or trailing dashes. rest is already advanced, so
        // skipping them cannot loop forever.
        if (part.empty()) continue;
        if (!label.empty()) label.push_back(' ');
        if (part == "pvp")
            label += "PvP";
        else if (part == "normal")
            label += "PvE";
        else
            label += capitalized(part);
    }
    return label;
}

std::optional<Date> InventorySnapshot::pricesUpdatedAt() const {
    // With both sources present, the later of the two update times is used.
    if (prices && tradeSkillMaster) return std::max(prices->updatedAt, tradeSkillMaster->updatedAt);
    if (prices) return prices->updatedAt;
    if (tradeSkillMaster) return tradeSkillMaster->updatedAt;
    return std::nullopt;
}

int64_t InventorySnapshot::gold() const {
    int64_t sum = 0;
    // saturatingAdd clamps the sum at the int64 limit instead of overflowing.
    for (const auto& character : characters) sum = saturatingAdd(sum, character.money);
    return sum;
}

int64_t InventorySnapshot::tradableValue() const {
    int64_t sum = 0;
    for (const auto& character : characters) sum = saturatingAdd(sum, character.tradableValue);
    return sum;
}

DecisionTotal InventorySnapshot::total(Decision decision) const {
    // If a decision appears more than once, the first entry is returned.
    for (const auto& entry : totals)
        if (entry.decision == decision) return entry;
    return DecisionTotal{decision, 0, 0};
}

}  // namespace hoardwell
