/*
 * Converts Decision and PriceSource to stored strings and display text, and parses the stored
 * strings back. Each parser walks every case and compares its rawValue, so a string is accepted
 * exactly when some case writes it. Case matters, and any other string gives nothing.
 */
#include "InventoryCore/Valuation/Decision.h"

namespace hoardwell {

std::string_view rawValue(Decision decision) {
    switch (decision) {
        case Decision::sell: return "sell";
        case Decision::hold: return "hold";
        case Decision::keep: return "keep";
        case Decision::vendor: return "vendor";
        case Decision::soulbound: return "soulbound";
    }
    // The switch names every enumerator, so this fallback runs only for a value outside the enum,
    // such as one cast from an integer.
    return "sell";
}

std::optional<Decision> decisionFromRaw(std::string_view raw) {
    for (Decision decision : DecisionList::allCases)
        if (rawValue(decision) == raw) return decision;
    return std::nullopt;
}

std::string_view title(Decision decision) {
    switch (decision) {
        case Decision::sell: return "Sell now";
        case Decision::hold: return "Hold for raids";
        case Decision::keep: return "Keep";
        case Decision::vendor: return "Vendor";
        case Decision::soulbound: return "Soulbound";
    }
    return "Sell now";
}

namespace {
// Every PriceSource in declaration order, for priceSourceFromRaw to search.
constexpr PriceSource allPriceSources[] = {PriceSource::tradeSkillMaster, PriceSource::market,
                                           PriceSource::minBuyout, PriceSource::ownScan, PriceSource::none};
}

std::string_view rawValue(PriceSource source) {
    switch (source) {
        case PriceSource::tradeSkillMaster: return "tradeSkillMaster";
        case PriceSource::market: return "market";
        case PriceSource::minBuyout: return "minBuyout";
        case PriceSource::ownScan: return "ownScan";
        case PriceSource::none: return "none";
    }
    // Reached only by a value outside the enum.
    return "none";
}

std::optional<PriceSource> priceSourceFromRaw(std::string_view raw) {
    for (PriceSource source : allPriceSources)
        if (rawValue(source) == raw) return source;
    return std::nullopt;
}

std::string_view label(PriceSource source) {
    switch (source) {
        case PriceSource::tradeSkillMaster: return "TradeSkillMaster market value";
        case PriceSource::market: return "Umbral market (cheapest 15%)";
        case PriceSource::minBuyout: return "Lowest buyout";
        case PriceSource::ownScan: return "Your last scan";
        case PriceSource::none: return "No price";
    }
    return "No price";
}

}  // namespace hoardwell
