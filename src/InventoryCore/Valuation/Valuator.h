#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "InventoryCore/Account/AccountData.h"
#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Market/MarketHistory.h"
#include "InventoryCore/Market/MarketSnapshot.h"
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "InventoryCore/Valuation/ProfessionUse.h"

// Turns account data and prices into the inventory snapshot.
namespace hoardwell::Valuator {

// (item class, subclass) pairs of raid materials and consumables.
const std::set<std::pair<int64_t, int64_t>>& raidCategories();

// Values the account against the prices at hand; a null pointer means that source is
// absent. Pure apart from reading the system time zone for the day texts.
InventorySnapshot snapshot(const AccountData& account, const MarketSnapshot* market, const MarketHistory* history,
                           const TSMPrices* tradeSkillMaster, const HouseDetector::Choice* choice,
                           const ValuationSettings& settings);

// Sets the item's listing price, list, reason and override flag from its prices.
void decide(ValuedItem& item, const std::vector<ProfessionUse::ProfessionPair>& professions,
            const ValuationSettings& settings);

// "under 1%" or the rate as a whole percentage.
std::string percent(double rate);
// "less than 1" or the amount rounded to a whole number.
std::string count(double amount);

// How the auction house was chosen, in words.
std::string describe(const std::optional<HouseDetector::Method>& method);

// Mail about to expire, ended auctions and missing or stale prices, in that order.
std::vector<InventoryWarning> warnings(const AccountData& account, std::optional<Date> updatedAt, Date now);

}  // namespace hoardwell::Valuator
