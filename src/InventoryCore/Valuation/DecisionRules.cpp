/*
 * Sorts each valued item into a list and writes the reason shown beside it. decide runs a fixed
 * ladder of rules, and the first rule that matches settles the item: not tradable, a player
 * override, no auction price, grey or vendor-beats-auction, a profession use, raid timing, a rare
 * seller, and finally sell. The sell reason is built from the price trend, followed by
 * TradeSkillMaster demand. The file also holds the text helpers for rates, counts and how the
 * auction house was detected.
 */
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <limits>

#include "InventoryCore/Valuation/Money.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Numbers.h"

namespace hoardwell::Valuator {

namespace {

constexpr double day = 86400;
constexpr double raidEveBefore = day;
constexpr double raidWeekAfter = 2 * day;
constexpr double raidLeadTime = 21 * day;
constexpr int64_t fewListings = 19;
constexpr double scarcityPremium = 1.15;
constexpr double afterAuctionCut = 0.95;

// The whole part of a real for a text; absurd figures saturate instead of failing.
std::string truncatedText(double value) {
    // Values out of int64 range clamp to the limit matching their sign, and NaN reads "0".
    if (auto whole = checkedInt64(value)) return integerText(*whole);
    if (std::isnan(value)) return "0";
    return integerText(value > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min());
}

double real(int64_t value) { return static_cast<double>(value); }

std::optional<int64_t> listingPrice(const ValuedItem& item) {
    // The base price is the lowest buyout if known, else the market price, else the unit price.
    std::optional<int64_t> base = item.minBuyout ? item.minBuyout : item.market ? item.market : item.unitPrice;
    if (!base) return std::nullopt;
    // When few are listed and the 7-day average beats the base by more than 15%, the item is
    // listed at the average. Example: base 100, 18 listed and an average of 120 lists at 120,
    // because 120 > 115; an average of 110 keeps 100.
    if (item.supply && *item.supply <= fewListings && item.average7d &&
        real(*item.average7d) > scarcityPremium * real(*base))
        return item.average7d;
    return base;
}

// A reason joined from its parts in one allocation.
std::string joined(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

void append(std::string& text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) text += part;
}

std::string_view sourceText(PriceSource source) {
    switch (source) {
        case PriceSource::tradeSkillMaster: return "Priced at TradeSkillMaster's market value.";
        case PriceSource::ownScan: return "Priced from your own last scan.";
        default: return "Priced from the current auction house listings.";
    }
}

void appendTrend(const ValuedItem& item, std::string& reason) {
    // Without a unit price no trend can be measured, so only the price source is named.
    if (!item.unitPrice) return append(reason, {sourceText(item.priceSource)});
    const double unit = real(*item.unitPrice);
    // A price below 60% of the first recorded price counts as falling. Example: first 1000 and
    // unit 500 means 600 > 500, so the reason reads "Down 50%".
    if (item.first && *item.first > 0 && 0.6 * real(*item.first) > unit)
        return append(reason, {"Down ", truncatedText((1 - unit / real(*item.first)) * 100),
                               "% since the first price on record and still falling: sell soon."});
    // An average under 1 would give a meaningless ratio or a division by zero.
    if (!item.average7d || *item.average7d < 1) return append(reason, {sourceText(item.priceSource)});
    // Example: unit 110 and average 100 give a change of 0.1, which reads "10% above".
    const double change = unit / real(*item.average7d) - 1;
    if (change >= 0.1)
        return append(reason, {truncatedText(change * 100), "% above its 7-day average: a good time to sell."});
    // A drop of 10% or more advises listing at listAt only when that listing price is above the
    // unit price.
    if (change <= -0.1 && item.listAt && *item.unitPrice < *item.listAt)
        return append(reason, {"Below its 7-day average and few listed: list near ", Money::format(*item.listAt), "."});
    if (change <= -0.1)
        return append(reason,
                      {truncatedText(-change * 100), "% below its 7-day average, but nothing points to a rebound."});
    // Within 10% of the 7-day average either way.
    append(reason, {"Steady price over the last week."});
}

// Appends how well the item sells, when TradeSkillMaster says it sells well or slowly.
void appendDemand(const ValuedItem& item, std::string& reason) {
    if (!item.tradeSkillMaster || !item.tradeSkillMaster->saleRate) return;
    const double saleRate = *item.tradeSkillMaster->saleRate;
    // Rates from 0.1 up to 0.3 add nothing. The leading space joins the demand text to the trend
    // sentence.
    if (saleRate >= 0.3)
        reason += " Sells well: ";
    else if (saleRate < 0.1)
        reason += " Sells slowly: ";
    else
        return;
    reason += percent(saleRate);
    reason += " of listings sell";
    if (item.tradeSkillMaster->soldPerDay) {
        reason += ", about ";
        reason += count(*item.tradeSkillMaster->soldPerDay);
        reason += " a day";
    }
    reason += '.';
}

std::optional<std::pair<Decision, std::string>> raidAdvice(const ValuedItem& item, const ValuationSettings& settings) {
    // All three must be known, and the (itemClass, subclass) pair must be in raidCategories.
    if (!settings.raidDate || !item.itemClass || !item.subclass) return std::nullopt;
    if (!raidCategories().contains({*item.itemClass, *item.subclass})) return std::nullopt;
    const Date raid = *settings.raidDate;
    const Date eve = raid.adding(-raidEveBefore);
    const Date end = raid.adding(raidWeekAfter);
    const Date now = settings.now;
    // Example: a raid on day 30 gives an eve on day 29 and an end on day 32. Hold runs from day 9
    // until the eve, and sell runs from day 29 until day 32; outside both windows no advice is
    // given.
    if (now < eve && now >= raid.adding(-raidLeadTime))
        return std::pair{Decision::hold, "Raids open " + Money::day(raid) +
                                             ". Raid materials and consumables usually rise; sell " + Money::day(eve) +
                                             " to " + Money::day(end) + "."};
    if (now >= eve && now < end)
        return std::pair{Decision::sell, std::string("Raid week: demand for raid materials peaks now.")};
    return std::nullopt;
}

void settle(ValuedItem& item, Decision decision, std::string reason) {
    item.decision = decision;
    item.reason = std::move(reason);
}

}  // namespace

const std::set<std::pair<int64_t, int64_t>>& raidCategories() {
    // Built once, on first use. raidAdvice looks up (itemClass, subclass) pairs in it.
    static const std::set<std::pair<int64_t, int64_t>> categories = {{7, 10}, {7, 9}, {0, 1}, {0, 2}, {0, 3}};
    return categories;
}

std::string percent(double rate) {
    // Tiny rates never round to "0%". Example: 0.456 reads "46%".
    if (rate < 0.01) return "under 1%";
    return integerText(saturatingRound(rate * 100)) + "%";
}

std::string count(double amount) {
    // Example: 2.6 reads "3", and 0.4 reads "less than 1".
    if (amount < 1) return "less than 1";
    return integerText(saturatingRound(amount));
}

std::string describe(const std::optional<HouseDetector::Method>& method) {
    if (!method) return "Unknown";
    switch (method->kind()) {
        case HouseDetector::Method::Kind::ownScans: {
            // The ownScans kind is assumed to carry its result. Example: a score of 0.1 gives
            // exp(0.1) − 1 ≈ 0.105, shown as "10%".
            const auto result = *method->ownScansResult();
            return "Matched your own scans (" + integerText(result.overlap) + " items, typical difference " +
                   truncatedText((std::exp(result.score) - 1) * 100) + "%)";
        }
        case HouseDetector::Method::Kind::realmName: return "Matched your realm name";
        case HouseDetector::Method::Kind::fallback: return "Default auction house";
        case HouseDetector::Method::Kind::manual: return "Chosen in Settings";
    }
    return "Unknown";
}

void decide(ValuedItem& item, const std::vector<ProfessionUse::ProfessionPair>& professions,
            const ValuationSettings& settings) {
    // Set before any rule runs, so soulbound and overridden items get a listing price too.
    item.listAt = listingPrice(item);
    // A missing vendor price counts as 0, which turns off every vendor rule because each needs
    // vendor > 0.
    const int64_t vendor = item.vendorPrice.value_or(0);

    if (!item.tradable) return settle(item, Decision::soulbound, "Soulbound: it cannot be sold on the auction house.");
    // An override naming soulbound is ignored and the rules carry on. Untradable items are settled
    // before this step, so no override ever applies to them.
    if (auto chosen = settings.overrides.find(item.key);
        chosen != settings.overrides.end() && chosen->second != Decision::soulbound) {
        item.overridden = true;
        return settle(item, chosen->second, "Your choice.");
    }
    if (!item.unitPrice && vendor > 0)
        return settle(item, Decision::vendor,
                      joined({"Nobody lists it on the auction house. A vendor pays ", Money::format(vendor), " each."}));
    if (!item.unitPrice) return settle(item, Decision::keep, "No auction house or vendor price yet.");
    const int64_t unit = *item.unitPrice;
    if (item.quality == 0 && vendor > 0) return settle(item, Decision::vendor, "Grey item: sell it to a vendor.");
    // Example: vendor 96 against unit 100 sends the item to the vendor, because 96 ≥ 95.
    if (vendor > 0 && real(vendor) >= afterAuctionCut * real(unit))
        return settle(item, Decision::vendor,
                      joined({"A vendor pays ", Money::format(vendor), ", as much as the auction house after its 5% cut."}));
    // A profession use keeps the item before raid timing is considered.
    if (auto use = ProfessionUse::reason(item, professions)) return settle(item, Decision::keep, std::move(*use));
    if (auto advice = raidAdvice(item, settings)) return settle(item, advice->first, std::move(advice->second));
    if (vendor > 0 && item.tradeSkillMaster && item.tradeSkillMaster->saleRate) {
        const double saleRate = *item.tradeSkillMaster->saleRate;
        // The vendor price is compared with the auction proceeds after the cut, scaled by the
        // chance of a sale. Example: a rate of 0.05 and unit 1000 give 47.5, so a vendor price of
        // 48 or more wins.
        if (saleRate < 0.1 && real(vendor) > real(unit) * afterAuctionCut * saleRate)
            return settle(item, Decision::vendor,
                          joined({"Rarely sells: ", percent(saleRate), " of listings sell in the region, so a vendor's ",
                                  Money::format(vendor), " each beats waiting on the auction house."}));
    }
    // Room for the longest trend and demand sentences, so the text is allocated once.
    constexpr size_t longestSellReason = 192;
    std::string reason;
    reason.reserve(longestSellReason);
    appendTrend(item, reason);
    appendDemand(item, reason);
    settle(item, Decision::sell, std::move(reason));
}

}  // namespace hoardwell::Valuator
