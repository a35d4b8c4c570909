/*
 * Checks the snapshot model's small rules. Raw names of decisions and price sources round-trip,
 * and matching is case-sensitive. It also covers house labels built from realm slugs, the 7-day
 * trend, lookup of a total, the later of two price dates, and sums of gold and tradable value that
 * clamp instead of overflowing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"

using namespace hoardwell;
using hoardwell::testing::utcDate;

TEST(Decision, RawValuesTitlesAndOverridableLists) {
    for (Decision decision : DecisionList::allCases) EXPECT_EQ(decisionFromRaw(rawValue(decision)), decision);
    EXPECT_EQ(title(Decision::hold), "Hold for raids");
    EXPECT_EQ(title(Decision::sell), "Sell now");
    // Raw values match exactly: "Sell" with a capital letter is rejected, and so is an empty
    // string.
    EXPECT_FALSE(decisionFromRaw("Sell"));
    EXPECT_FALSE(decisionFromRaw(""));
    // Four decisions can be overridden by hand; soulbound is never one of them.
    EXPECT_EQ(DecisionList::overridable.size(), 4u);
    for (Decision decision : DecisionList::overridable) EXPECT_NE(decision, Decision::soulbound);
    EXPECT_EQ(priceSourceFromRaw("tradeSkillMaster"), PriceSource::tradeSkillMaster);
    EXPECT_FALSE(priceSourceFromRaw("TradeSkillMaster"));
    EXPECT_EQ(label(PriceSource::market), "Umbral market (cheapest 15%)");
}

// Realm slugs split at hyphens and spaces, and empty pieces are dropped. Only the exact lower-case
// "pvp" becomes "PvP" and "normal" becomes "PvE". Any other word gets a capital first letter and
// the rest in lower case, so "PVP" gives "Pvp" and "NORMAL" gives "Normal".
TEST(TSMInfo, HouseLabelReplacesOnlyTheExactLowerCaseWords) {
    struct Case {
        const char* realm;
        const char* label;
    };
    const Case cases[] = {
        {"twisting-nether-pvp", "Twisting Nether PvP"},
        {"classic-era-normal", "Classic Era PvE"},
        {"pvp--horde", "PvP Horde"},
        {"PVP-horde", "Pvp Horde"},
        {"NORMAL", "Normal"},
        {"argent dawn-alliance", "Argent Dawn Alliance"},
        {"-", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        TSMInfo info;
        info.realm = c.realm;
        EXPECT_EQ(info.houseLabel(), c.label) << c.realm;
    }
}

// The trend is unitPrice / average7d - 1, so 90 against 100 gives -0.1. A missing figure, or an
// average of zero or below, gives no trend.
TEST(ValuedItem, TrendNeedsBothFiguresAndAPositiveAverage) {
    struct Case {
        std::optional<int64_t> unit;
        std::optional<int64_t> average;
        std::optional<double> trend;
    };
    const Case cases[] = {
        {90, 100, 90.0 / 100.0 - 1},
        {110, 100, 110.0 / 100.0 - 1},
        {90, 0, std::nullopt},
        {90, -5, std::nullopt},
        {std::nullopt, 100, std::nullopt},
        {90, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        ValuedItem item;
        item.unitPrice = c.unit;
        item.average7d = c.average;
        // Exact equality holds because the expected values are computed by the same division. The
        // later EXPECT_NEAR pins the actual number.
        EXPECT_EQ(item.trend7d(), c.trend);
    }
    ValuedItem item;
    item.unitPrice = 90;
    item.average7d = 100;
    EXPECT_NEAR(*item.trend7d(), -0.1, 1e-12);
}

// A decision with no entry in totals yields that decision with count 0 and value 0, not an
// absence.
TEST(InventorySnapshot, TotalOfAMissingListIsEmpty) {
    InventorySnapshot snapshot;
    snapshot.totals = {DecisionTotal{Decision::sell, 3, 900}};
    EXPECT_EQ(snapshot.total(Decision::sell), (DecisionTotal{Decision::sell, 3, 900}));
    EXPECT_EQ(snapshot.total(Decision::hold), (DecisionTotal{Decision::hold, 0, 0}));
}

// The result is the later of prices->updatedAt and tradeSkillMaster->updatedAt, and is empty only
// when both are absent. The market date 11:00 loses to the TSM date 12:00, and a market date just
// after the TSM date wins.
TEST(InventorySnapshot, PricesUpdatedAtIsTheLaterSource) {
    const Date market = utcDate(2026, 12, 16, 11);
    const Date tsm = utcDate(2026, 12, 16, 12);
    InventorySnapshot snapshot;
    EXPECT_FALSE(snapshot.pricesUpdatedAt());
    snapshot.tradeSkillMaster = TSMInfo{TSMPrices::Origin::desktopApp, "r", "eu", tsm, std::nullopt};
    EXPECT_EQ(snapshot.pricesUpdatedAt(), tsm);
    snapshot.prices = PriceInfo{};
    snapshot.prices->updatedAt = market;
    EXPECT_EQ(snapshot.pricesUpdatedAt(), tsm);
    snapshot.prices->updatedAt = tsm.adding(1);
    EXPECT_EQ(snapshot.pricesUpdatedAt(), tsm.adding(1));
    snapshot.tradeSkillMaster.reset();
    EXPECT_EQ(snapshot.pricesUpdatedAt(), tsm.adding(1));
}

// The sample gives 1234567 + 500 gold and 98000 + 0 tradable value. INT64_MAX + 1 and INT64_MAX +
// 500 both clamp to INT64_MAX.
TEST(InventorySnapshot, GoldAndTradableValueSumTheCharactersWithoutOverflow) {
    InventorySnapshot snapshot = hoardwell::testing::sampleSnapshot();
    EXPECT_EQ(snapshot.gold(), 1234567 + 500);
    EXPECT_EQ(snapshot.tradableValue(), 98000);
    snapshot.characters[0].money = INT64_MAX;
    snapshot.characters[0].tradableValue = INT64_MAX;
    snapshot.characters[1].tradableValue = 1;
    EXPECT_EQ(snapshot.gold(), INT64_MAX);
    EXPECT_EQ(snapshot.tradableValue(), INT64_MAX);
}
