#pragma once

#include "GeneratedAccount.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/Valuator.h"

namespace hoardwell::generated {

// The generated account valued as the valuation benchmark values it, with price history for
// the first `itemsWithHistory` items.
inline InventorySnapshot generatedSnapshot(int64_t itemsWithHistory = historyItems) {
    const AccountData account = SavedVariablesReader::read(savedVariables().folder, now);
    const MarketSnapshot market = generatedMarket();
    const MarketHistory history = generatedHistory(itemsWithHistory);
    const TSMPrices tsm = generatedTSM();
    const HouseDetector::Choice choice{"twisting-nether", "Twisting Nether", 42, HouseDetector::Method::realmName()};
    const ValuationSettings settings{now.adding(10 * 86400), {{"17", Decision::keep}}, now};
    return Valuator::snapshot(account, &market, &history, &tsm, &choice, settings);
}

}  // namespace hoardwell::generated
