/*
 * Checks the TradeSkillMaster helpers through their results. It covers how a ruleset and faction
 * become a realm slug and where AppData.lua lies relative to a SavedVariables folder. It also
 * covers the attribution text, the Origin raw values and labels, and how TSMItem and TSMPrices
 * turn into JSON, compare and hash.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"

using namespace hoardwell;

TEST(TradeSkillMaster, RealmSlug) {
    struct Case {
        std::string ruleset;
        std::string faction;
        std::string expected;
    };
    // Both parts are lowercased, non-ASCII letters such as É included, and joined by a hyphen.
    // Inner spaces are kept, and an empty ruleset still leaves the hyphen.
    const Case cases[] = {
        {"PvP", "Horde", "pvp-horde"},
        {"", "Alliance", "-alliance"},
        {" Normal ", "HORDE", " normal -horde"},
        {"ÉPIQUE", "Horde", "épique-horde"},
    };
    for (const auto& c : cases) EXPECT_EQ(TradeSkillMaster::realmSlug(c.ruleset, c.faction), c.expected) << c.ruleset;
}

TEST(TradeSkillMaster, AppDataLiesInTheFlavorsAddOnsFolder) {
    const std::filesystem::path flavor = "/games/World of Warcraft/_retail_";
    const std::filesystem::path expected = flavor / "Interface/AddOns/TradeSkillMaster_AppHelper/AppData.lua";
    // The flavor folder lies four levels above SavedVariables (WTF, Account, the account name,
    // SavedVariables), so the path loses its last four components. A trailing slash must not count
    // as an extra level, and /a/b/c/d/e shows the cut works on any path.
    EXPECT_EQ(TradeSkillMaster::appDataURL(flavor / "WTF/Account/PLAYER#1/SavedVariables"), expected);
    EXPECT_EQ(TradeSkillMaster::appDataURL(flavor / "WTF/Account/PLAYER#1/SavedVariables/"), expected);
    EXPECT_EQ(TradeSkillMaster::appDataURL("/a/b/c/d/e"), "/a/Interface/AddOns/TradeSkillMaster_AppHelper/AppData.lua");
}

TEST(TradeSkillMaster, Attribution) {
    EXPECT_EQ(TradeSkillMaster::attribution, "Pricing data from TradeSkillMaster");
    EXPECT_TRUE(TradeSkillMaster::attributionURL().starts_with("https://"));
}

TEST(TSMPricesOrigin, RawValuesAndLabels) {
    EXPECT_EQ(originFromRaw("desktopApp"), TSMPrices::Origin::desktopApp);
    EXPECT_EQ(originFromRaw("publicFiles"), TSMPrices::Origin::publicFiles);
    // Matching is case-sensitive, and an empty string has no origin.
    EXPECT_EQ(originFromRaw("DesktopApp"), std::nullopt);
    EXPECT_EQ(originFromRaw(""), std::nullopt);
    EXPECT_EQ(rawValue(TSMPrices::Origin::publicFiles), "publicFiles");
    EXPECT_EQ(label(TSMPrices::Origin::desktopApp), "TradeSkillMaster desktop app");
    EXPECT_EQ(label(TSMPrices::Origin::publicFiles), "TradeSkillMaster public price files");
}

TEST(TSMItem, JSONFormLeavesAbsentFiguresOut) {
    struct Case {
        TSMItem item;
        std::string json;
    };
    // Positional initialization follows member order, so the third case sets the figures in the
    // order its JSON lists them.
    const Case cases[] = {
        {TSMItem{.marketValue = 5}, R"({"marketValue":5})"},
        {TSMItem{}, R"({})"},
        {TSMItem{1, 2, 3, 4, 5, 6, 0.5, 2.25},
         R"({"marketValue":1,"minBuyout":2,"recent":3,"historical":4,"regionMarketValue":5,"regionAverageSale":6,"saleRate":0.5,"soldPerDay":2.25})"},
    };
    for (const auto& c : cases) {
        nlohmann::json json = c.item;
        EXPECT_EQ(json, nlohmann::json::parse(c.json));
        EXPECT_EQ(nlohmann::json::parse(c.json).get<TSMItem>(), c.item) << c.json;
    }
    // Infinity and NaN are left out like absent figures, since JSON has no literal for either.
    nlohmann::json notFinite = TSMItem{.saleRate = std::numeric_limits<double>::infinity(),
                                       .soldPerDay = std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(notFinite, nlohmann::json::object());
}

TEST(TSMPrices, EqualityCoversEveryFigure) {
    TSMPrices a;
    a.updatedAt = Date::fromSeconds(100);
    a.items[1] = TSMItem{.soldPerDay = 1.5};
    TSMPrices b = a;
    EXPECT_EQ(a, b);
    b.items[1].soldPerDay = 1.25;
    EXPECT_NE(a, b);
    b = a;
    b.regionUpdatedAt = Date::fromSeconds(1);
    EXPECT_NE(a, b);
    // Equal values held in different members must hash differently, so the hash depends on which
    // figure is set.
    EXPECT_NE(std::hash<TSMItem>{}(TSMItem{.marketValue = 1}), std::hash<TSMItem>{}(TSMItem{.minBuyout = 1}));
}
