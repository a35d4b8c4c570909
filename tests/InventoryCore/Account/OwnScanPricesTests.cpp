#include <gtest/gtest.h>

#include "InventoryCore/Account/AccountData.h"
#include "InventoryCore/Account/AuctionatorDay.h"

using namespace hoardwell;

namespace {

OwnScanPrices house(std::string key, std::map<std::string, OwnScanPrices::Entry> entries = {}) {
    return OwnScanPrices{std::move(key), std::move(entries)};
}

CharacterInventory character(std::string realm, std::string faction) {
    CharacterInventory result;
    result.name = "Hero";
    result.realm = std::move(realm);
    result.faction = std::move(faction);
    return result;
}

}  // namespace

TEST(OwnScanPrices, LatestDayAndItsPrices) {
    OwnScanPrices prices = house("Realm Horde", {
        {"12", {100, {{10, 50}, {12, 70}}, {}}},
        {"007", {std::nullopt, {{12, 5}}, {}}},
        {"gr:12:34", {1, {{12, 9}}, {}}},
        {"abc", {1, {{12, 9}}, {}}},
        {"13", {1, {{12, 0}}, {}}},
        {"14", {1, {{12, -3}}, {}}},
        {"15", {1, {{11, 40}}, {}}},
        {"16", {1, {}, {{99, 1}}}},
    });
    EXPECT_EQ(prices.latestDay(), 12);
    const std::map<int64_t, int64_t> expected = {{7, 5}, {12, 70}};
    EXPECT_EQ(prices.pricesOnLatestDay(), expected);
}

TEST(OwnScanPrices, NoHistoryMeansNoLatestDay) {
    OwnScanPrices prices = house("Realm Horde", {{"12", {100, {}, {{3, 4}}}}});
    EXPECT_EQ(prices.latestDay(), std::nullopt);
    EXPECT_TRUE(prices.pricesOnLatestDay().empty());
    EXPECT_EQ(house("Empty").latestDay(), std::nullopt);
}

TEST(AccountData, PrimaryScansPrefersTheFirstCharactersHouse) {
    OwnScanPrices big = house("Alpha Horde", {{"1", {}}, {"2", {}}});
    OwnScanPrices equal = house("Beta Horde", {{"1", {}}, {"2", {}}});
    OwnScanPrices small = house("Gamma Alliance", {{"1", {}}});
    OwnScanPrices emptyMatch = house("Gamma Horde");

    struct Case {
        const char* name;
        std::vector<CharacterInventory> characters;
        std::vector<OwnScanPrices> houses;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"matching house, even when empty", {character("Gamma", "Horde"), character("Alpha", "Horde")},
         {big, small, emptyMatch}, "Gamma Horde"},
        {"match is exact", {character("gamma", "Horde")}, {big, emptyMatch}, "Alpha Horde"},
        {"no match: most entries", {character("Nowhere", "Horde")}, {small, big}, "Alpha Horde"},
        {"tie: earliest wins", {character("Nowhere", "Horde")}, {big, equal, small}, "Alpha Horde"},
        {"no characters", {}, {small, equal}, "Beta Horde"},
        {"no houses", {character("Gamma", "Horde")}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        AccountData account;
        account.characters = c.characters;
        account.ownScans = c.houses;
        const OwnScanPrices* primary = account.primaryScans();
        if (c.expected) {
            ASSERT_NE(primary, nullptr) << c.name;
            EXPECT_EQ(primary->houseKey, *c.expected) << c.name;
        } else {
            EXPECT_EQ(primary, nullptr) << c.name;
        }
    }
}

TEST(AuctionatorDay, DaysCountFrom2020) {
    EXPECT_EQ(formatISO8601(AuctionatorDay::date(0)), "2020-01-01T00:00:00Z");
    EXPECT_EQ(AuctionatorDay::date(1).secondsSince(AuctionatorDay::date(0)), 86400);
    EXPECT_EQ(formatISO8601(AuctionatorDay::date(-1)), "2019-12-31T00:00:00Z");
    struct Case {
        const char* moment;
        int64_t day;
    };
    const Case cases[] = {
        {"2020-01-01T00:00:00Z", 0},
        {"2019-12-31T23:59:59Z", -1},
        {"2020-01-02T12:00:00Z", 1},
        {"2025-11-20T00:00:00Z", 2150},
    };
    for (const Case& c : cases) EXPECT_EQ(AuctionatorDay::day(*parseISO8601(c.moment)), c.day) << c.moment;
    EXPECT_EQ(AuctionatorDay::day(Date::fromSeconds(1e300)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(AuctionatorDay::day(Date::fromSeconds(-1e300)), std::numeric_limits<int64_t>::min());
}
