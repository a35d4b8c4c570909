/*
 * Runs Valuator::decide over tables of small ValuedItem cases to pin down several things: the
 * order of its rules, the reason each rule writes, the listing price, overrides, trend advice and
 * raid-week advice. It also pins the percent, count and house-method formatting helpers. Each case
 * starts from tradable(), a single quality-1 tradable item priced from the market, and changes
 * only the fields the rule under test reads. decided() then runs the rules on a copy with a fixed
 * now. Tests that compare reason text pin the time zone to UTC with ScopedTimeZone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "InventoryCore/Valuation/ScopedTimeZone.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/Valuator.h"

using namespace hoardwell;
using hoardwell::testing::ScopedTimeZone;
using hoardwell::testing::utcDate;

namespace {

// Fixed valuation moment for every case, so raid windows and reasons never depend on the clock.
const Date now = utcDate(2026, 12, 16, 12);

ValuedItem tradable(int64_t unitPrice) {
    ValuedItem item;
    // id and key both hold the item ID as text; overrides are looked up by this key.
    item.id = item.key = "2589";
    item.itemID = 2589;
    item.quality = 1;
    item.count = 1;
    item.tradable = true;
    item.unitPrice = unitPrice;
    item.priceSource = PriceSource::market;
    return item;
}

// Works on a copy taken by value; the default settings carry no raid date and no overrides.
ValuedItem decided(ValuedItem item, const ValuationSettings& settings = ValuationSettings{std::nullopt, {}, now},
                   const std::vector<ProfessionUse::ProfessionPair>& professions = {}) {
    Valuator::decide(item, professions, settings);
    return item;
}

// rate is the share of listings that sell in the region (0.01 prints as 1%); soldPerDay is the
// daily sales count.
TSMItem saleRate(double rate, std::optional<double> soldPerDay = std::nullopt) {
    TSMItem tsm;
    tsm.saleRate = rate;
    tsm.soldPerDay = soldPerDay;
    return tsm;
}

}  // namespace

TEST(DecisionRules, ListingPriceRisesToTheAverageOnlyWhenFewAreListed) {
    struct Case {
        const char* name;
        std::optional<int64_t> minBuyout, market, unit, supply, average;
        std::optional<int64_t> listAt;
    };
    // The base is minBuyout, then market, then unitPrice. It rises to the 7-day average only when
    // supply is known and under 20 and the average exceeds 1.15 × base. With base 100, averages
    // 116 and 115 pass and 114 does not, because 1.15 × 100 in doubles lies just below 115. With
    // INT64_MAX as base, the listing stays at the base.
    const Case cases[] = {
        {"scarce and well above", 100, std::nullopt, 100, 10, 116, 116},
        {"1.15 x 100 is just under 115", 100, std::nullopt, 100, 10, 115, 115},
        {"not enough above", 100, std::nullopt, 100, 10, 114, 100},
        {"twenty listed", 100, std::nullopt, 100, 20, 200, 100},
        {"nineteen listed", 100, std::nullopt, 100, 19, 200, 200},
        {"supply unknown", 100, std::nullopt, 100, std::nullopt, 200, 100},
        {"no average", 100, std::nullopt, 100, 1, std::nullopt, 100},
        {"market when no buyout", std::nullopt, 300, 100, std::nullopt, std::nullopt, 300},
        {"unit price last", std::nullopt, std::nullopt, 250, std::nullopt, std::nullopt, 250},
        {"nothing to base it on", std::nullopt, std::nullopt, std::nullopt, 1, 500, std::nullopt},
        {"huge base does not overflow", INT64_MAX, std::nullopt, 1, 1, INT64_MAX, INT64_MAX},
    };
    for (const auto& c : cases) {
        // tradable(1) is only a start; every price field is then overwritten from the case,
        // including an empty unitPrice.
        ValuedItem item = tradable(1);
        item.unitPrice = c.unit;
        item.minBuyout = c.minBuyout;
        item.market = c.market;
        item.supply = c.supply;
        item.average7d = c.average;
        EXPECT_EQ(decided(item).listAt, c.listAt) << c.name;
    }
}

TEST(DecisionRules, FirstMatchingRuleDecides) {
    ScopedTimeZone zone("UTC");
    struct Case {
        const char* name;
        std::function<void(ValuedItem&)> setUp;
        Decision decision;
        const char* reason;
    };
    // Each case runs alone from tradable(500), so it shows which rule fires first when several
    // could. Soulbound comes before all else, then the no-price branch, the grey-item rule, the
    // vendor comparison and the rare-sale rule. Last comes the price-source reason, with an
    // optional demand note.
    const Case cases[] = {
        {"bound", [](ValuedItem& i) { i.tradable = false; }, Decision::soulbound,
         "Soulbound: it cannot be sold on the auction house."},
        {"no price, vendor pays", [](ValuedItem& i) { i.unitPrice.reset(); i.vendorPrice = 12345; },
         Decision::vendor, "Nobody lists it on the auction house. A vendor pays 1g 23s 45c each."},
        {"no price at all", [](ValuedItem& i) { i.unitPrice.reset(); }, Decision::keep,
         "No auction house or vendor price yet."},
        {"no price, vendor price 0", [](ValuedItem& i) { i.unitPrice.reset(); i.vendorPrice = 0; }, Decision::keep,
         "No auction house or vendor price yet."},
        {"grey with vendor price", [](ValuedItem& i) { i.quality = 0; i.vendorPrice = 1; i.unitPrice = 1000000; },
         Decision::vendor, "Grey item: sell it to a vendor."},
        {"grey without vendor price", [](ValuedItem& i) { i.quality = 0; }, Decision::sell,
         "Priced from the current auction house listings."},
        {"vendor 95 of 100", [](ValuedItem& i) { i.unitPrice = 100; i.vendorPrice = 95; }, Decision::vendor,
         "A vendor pays 95c, as much as the auction house after its 5% cut."},
        {"vendor 94 of 100", [](ValuedItem& i) { i.unitPrice = 100; i.vendorPrice = 94; }, Decision::sell,
         "Priced from the current auction house listings."},
        {"rarely sells", [](ValuedItem& i) { i.unitPrice = 1000; i.vendorPrice = 10; i.tradeSkillMaster = saleRate(0.01); },
         Decision::vendor,
         "Rarely sells: 1% of listings sell in the region, so a vendor's 10c each beats waiting on the auction house."},
        {"rare but the vendor pays too little",
         [](ValuedItem& i) { i.unitPrice = 1000; i.vendorPrice = 10; i.tradeSkillMaster = saleRate(0.02); },
         Decision::sell, "Priced from the current auction house listings. Sells slowly: 2% of listings sell."},
        {"a sale rate of exactly 0.1 is not rare",
         [](ValuedItem& i) { i.unitPrice = 1000; i.vendorPrice = 96; i.tradeSkillMaster = saleRate(0.1); },
         Decision::sell, "Priced from the current auction house listings."},
        {"rare without a vendor price", [](ValuedItem& i) { i.unitPrice = 1000; i.tradeSkillMaster = saleRate(0.001); },
         Decision::sell, "Priced from the current auction house listings. Sells slowly: under 1% of listings sell."},
        {"middling demand", [](ValuedItem& i) { i.tradeSkillMaster = saleRate(0.2, 50); }, Decision::sell,
         "Priced from the current auction house listings."},
        {"good demand", [](ValuedItem& i) { i.tradeSkillMaster = saleRate(0.3, 2.5); }, Decision::sell,
         "Priced from the current auction house listings. Sells well: 30% of listings sell, about 3 a day."},
        {"slow demand, under one a day", [](ValuedItem& i) { i.tradeSkillMaster = saleRate(0.05, 0.99); },
         Decision::sell,
         "Priced from the current auction house listings. Sells slowly: 5% of listings sell, about less than 1 a day."},
        {"TradeSkillMaster price", [](ValuedItem& i) { i.priceSource = PriceSource::tradeSkillMaster; },
         Decision::sell, "Priced at TradeSkillMaster's market value."},
        {"own scan price", [](ValuedItem& i) { i.priceSource = PriceSource::ownScan; }, Decision::sell,
         "Priced from your own last scan."},
        {"minimum buyout price", [](ValuedItem& i) { i.priceSource = PriceSource::minBuyout; }, Decision::sell,
         "Priced from the current auction house listings."},
    };
    for (const auto& c : cases) {
        ValuedItem item = tradable(500);
        // With no unit price, a vendor price above 0 decides vendor, and 12345 copper prints as 1g
        // 23s 45c. A vendor paying at least 95 of a 100 unit price wins, matching the 5% cut; 94
        // sells. A rate below 0.1 counts as rare, and 0.1 itself does not. At rate 0.01 a 10c
        // vendor price beats a 1000c listing, while at 0.02 it does not.
        c.setUp(item);
        ValuedItem result = decided(item);
        EXPECT_EQ(result.decision, c.decision) << c.name;
        // The demand notes: rate 0.3 is "Sells well" and 0.2 gets no note, while rates under 0.1
        // say "Sells slowly". Daily sales of 2.5 print as about 3, and 0.99 prints as "less than
        // 1".
        EXPECT_EQ(result.reason, c.reason) << c.name;
        // No case sets an override, so overridden stays false.
        EXPECT_FALSE(result.overridden) << c.name;
    }
}

TEST(DecisionRules, OverridesWinForTradableItemsOnly) {
    // The override on key "2589" beats the no-price rule. The listing price is still worked out,
    // here from minBuyout 100.
    ValuationSettings settings{std::nullopt, {{"2589", Decision::hold}}, now};
    ValuedItem noPrice = tradable(1);
    noPrice.unitPrice.reset();
    noPrice.minBuyout = 100;
    ValuedItem result = decided(noPrice, settings);
    EXPECT_EQ(result.decision, Decision::hold);
    EXPECT_EQ(result.reason, "Your choice.");
    EXPECT_TRUE(result.overridden);
    EXPECT_EQ(result.listAt, 100);

    // A non-tradable item keeps soulbound even with an override for its key, yet still gets a
    // listing price from minBuyout.
    ValuedItem bound = tradable(500);
    bound.tradable = false;
    bound.minBuyout = 700;
    result = decided(bound, settings);
    EXPECT_EQ(result.decision, Decision::soulbound);
    EXPECT_FALSE(result.overridden);
    EXPECT_EQ(result.listAt, 700);

    // A stored soulbound choice is ignored and the rules carry on.
    settings.overrides = {{"2589", Decision::soulbound}};
    ValuedItem vendorOnly = tradable(1);
    vendorOnly.unitPrice.reset();
    vendorOnly.vendorPrice = 5;
    result = decided(vendorOnly, settings);
    EXPECT_EQ(result.decision, Decision::vendor);
    EXPECT_FALSE(result.overridden);

    // An override stored under another key leaves the item to the normal rules.
    settings.overrides = {{"other", Decision::keep}};
    EXPECT_EQ(decided(tradable(500), settings).decision, Decision::sell);
}

TEST(DecisionRules, TrendReasons) {
    ScopedTimeZone zone("UTC");
    struct Case {
        std::optional<int64_t> unit, first, average, listAt;
        const char* reason;
    };
    // A drop to about half the first recorded price (500 after 1000 or 999) gives the sell-soon
    // reason, while 600 after 1000 does not. A 7-day average takes precedence over the first
    // price. Prices from 91 to 109 against an average of 100 count as steady, and a first price or
    // average of 0 is ignored. When few listings lift listAt above the unit price, the reason
    // names that price (116 copper prints as 1s 16c).
    const Case cases[] = {
        {500, 1000, std::nullopt, std::nullopt, "Down 50% since the first price on record and still falling: sell soon."},
        {500, 999, std::nullopt, std::nullopt, "Down 49% since the first price on record and still falling: sell soon."},
        {600, 1000, std::nullopt, std::nullopt, "Priced from the current auction house listings."},
        {600, 1000, 400, std::nullopt, "50% above its 7-day average: a good time to sell."},
        {500, 0, 500, std::nullopt, "Steady price over the last week."},
        {600, std::nullopt, 500, std::nullopt, "19% above its 7-day average: a good time to sell."},
        {110, std::nullopt, 100, std::nullopt, "10% above its 7-day average: a good time to sell."},
        {109, std::nullopt, 100, std::nullopt, "Steady price over the last week."},
        {91, std::nullopt, 100, std::nullopt, "Steady price over the last week."},
        {75, std::nullopt, 100, 75, "25% below its 7-day average, but nothing points to a rebound."},
        {80, std::nullopt, 100, 80, "19% below its 7-day average, but nothing points to a rebound."},
        {80, std::nullopt, 100, 116, "Below its 7-day average and few listed: list near 1s 16c."},
        {500, std::nullopt, 0, std::nullopt, "Priced from the current auction house listings."},
        {INT64_MAX, std::nullopt, 1, std::nullopt, "9223372036854775807% above its 7-day average: a good time to sell."},
        {1, INT64_MAX, std::nullopt, std::nullopt, "Down 100% since the first price on record and still falling: sell soon."},
    };
    for (const auto& c : cases) {
        ValuedItem item = tradable(1);
        item.unitPrice = c.unit;
        item.first = c.first;
        item.average7d = c.average;
        // Without a supply figure the listing price is the minimum buyout.
        item.minBuyout = c.listAt;
        Valuator::decide(item, {}, ValuationSettings{std::nullopt, {}, now});
        // With no minBuyout the listing price falls back to the unit price, which the assertion
        // expects when the case leaves listAt empty.
        ASSERT_EQ(item.listAt, c.listAt ? c.listAt : item.unitPrice);
        EXPECT_EQ(item.reason, c.reason) << item.unitPrice.value_or(-1);
    }
}

TEST(DecisionRules, PercentAndCountRoundHalvesAway) {
    struct PercentCase {
        double rate;
        const char* text;
    };
    // Rates under 0.01, negatives included, print as under 1%. Others are scaled by 100 and
    // rounded with halves away from zero (0.125 gives 13%). Results past the int64 range clamp to
    // its maximum.
    const PercentCase percents[] = {{0.009, "under 1%"}, {0.01, "1%"},      {0.125, "13%"},
                                    {0.3, "30%"},        {1.0, "100%"},     {-5, "under 1%"},
                                    {1e300, "9223372036854775807%"}};
    for (const auto& c : percents) EXPECT_EQ(Valuator::percent(c.rate), c.text) << c.rate;
    struct CountCase {
        double amount;
        const char* text;
    };
    // Amounts under 1 print as less than 1. Others round halves away from zero (1.5 gives 2, 2.49
    // gives 2) and clamp at the int64 maximum.
    const CountCase counts[] = {{0.99, "less than 1"}, {1, "1"}, {1.5, "2"}, {2.49, "2"}, {1e300, "9223372036854775807"}};
    for (const auto& c : counts) EXPECT_EQ(Valuator::count(c.amount), c.text) << c.amount;
}

TEST(DecisionRules, RaidAdviceWindowsAreHalfOpen) {
    ScopedTimeZone zone("UTC");
    const Date raid = utcDate(2026, 9, 10, 19);
    constexpr double day = 86400;
    struct Case {
        double offset;  // now minus the raid, seconds
        std::optional<Decision> decision;
    };
    // From 21 days before the raid up to, but not including, one day before, the item is held.
    // From one day before up to, but not including, two days after, it is a raid-week sell.
    // Outside both windows no raid advice appears. With the raid at 10 Sept 19:00, the hold reason
    // names the sell window 9 to 12 Sept.
    const Case cases[] = {
        {-21 * day - 1, std::nullopt},  {-21 * day, Decision::hold},        {-day - 1, Decision::hold},
        {-day, Decision::sell},         {0, Decision::sell},                {2 * day - 1, Decision::sell},
        {2 * day, std::nullopt},        {30 * day, std::nullopt},
    };
    for (const auto& c : cases) {
        ValuedItem item = tradable(500);
        // Class 7, subclass 10 is among the categories the raid advice covers.
        item.itemClass = 7;
        item.subclass = 10;
        const ValuedItem result = decided(item, ValuationSettings{raid, {}, raid.adding(c.offset)});
        if (c.decision == Decision::hold) {
            EXPECT_EQ(result.decision, Decision::hold) << c.offset;
            EXPECT_EQ(result.reason,
                      "Raids open 10 Sept. Raid materials and consumables usually rise; sell 9 Sept to 12 Sept.");
        } else if (c.decision == Decision::sell) {
            EXPECT_EQ(result.decision, Decision::sell) << c.offset;
            EXPECT_EQ(result.reason, "Raid week: demand for raid materials peaks now.") << c.offset;
        } else {
            EXPECT_EQ(result.reason, "Priced from the current auction house listings.") << c.offset;
        }
    }
}

TEST(DecisionRules, RaidAdviceOnlyForRaidCategoriesAndAfterProfessions) {
    const Date raid = now.adding(5 * 86400);
    struct Case {
        std::optional<int64_t> itemClass, subclass;
        bool advised;
    };
    // Only class 7 with subclass 9 or 10 and class 0 with subclass 1 to 3 are advised, and a
    // missing class or subclass gets no advice. The raid is five days ahead, inside the hold
    // window.
    const Case cases[] = {{7, 10, true},  {7, 9, true},  {0, 1, true},   {0, 2, true},           {0, 3, true},
                          {0, 4, false},  {7, 7, false}, {9, 10, false}, {std::nullopt, 1, false}, {0, std::nullopt, false}};
    for (const auto& c : cases) {
        ValuedItem item = tradable(500);
        item.itemID = 1;
        item.itemClass = c.itemClass;
        item.subclass = c.subclass;
        EXPECT_EQ(decided(item, ValuationSettings{raid, {}, now}).decision == Decision::hold, c.advised)
            << c.itemClass.value_or(-1) << "/" << c.subclass.value_or(-1);
    }
    ValuedItem noRaid = tradable(500);
    noRaid.itemClass = 7;
    noRaid.subclass = 10;
    // Without a raid date the same item is a plain sell.
    EXPECT_EQ(decided(noRaid).decision, Decision::sell);

    // Cloth a tailor still needs stays in keep even in the raid window.
    ValuedItem cloth = tradable(500);
    cloth.itemClass = 7;
    cloth.subclass = 10;
    // Profession use is checked before raid advice. Ann's Tailoring at 10 of 75 turns the decision
    // to keep and is named in the reason.
    const ValuedItem kept = decided(cloth, ValuationSettings{raid, {}, now}, {{"Ann", Profession{"Tailoring", 10, 75}}});
    EXPECT_EQ(kept.decision, Decision::keep);
    EXPECT_EQ(kept.reason, "Ann uses it for Tailoring (10/75).");
}

TEST(DecisionRules, DescribeTheHouseChoice) {
    struct Case {
        std::optional<HouseDetector::Method> method;
        const char* text;
    };
    // The own-scans difference is a fraction printed through percent(), so 0.05 prints as 5% and
    // 43.67 clamps at the int64 maximum.
    const Case cases[] = {
        {std::nullopt, "Unknown"},
        {HouseDetector::Method::ownScans(0.05, 120), "Matched your own scans (120 items, typical difference 5%)"},
        {HouseDetector::Method::ownScans(0, 30), "Matched your own scans (30 items, typical difference 0%)"},
        {HouseDetector::Method::ownScans(43.67, 30),
         "Matched your own scans (30 items, typical difference 9223372036854775807%)"},
        {HouseDetector::Method::realmName(), "Matched your realm name"},
        {HouseDetector::Method::fallback(), "Default auction house"},
        {HouseDetector::Method::manual(), "Chosen in Settings"},
    };
    for (const auto& c : cases) EXPECT_EQ(Valuator::describe(c.method), c.text);
}
