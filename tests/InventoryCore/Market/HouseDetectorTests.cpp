/*
 * Tests HouseDetector: score compares own prices with a market snapshot, choose picks a house set
 * for a faction and realm, and Choice round-trips through JSON. uniformMarket and uniformOwn build
 * items 1 to n at one price, so each case varies only the ratio. houseSet builds a
 * MarketHouses::HouseSet, leaving its third field empty. The expected scores follow the rule these
 * tests pin down: the upper median of |log(own/market)| over the comparable items, with at least
 * thirty of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "InventoryCore/Market/HouseDetector.h"

using namespace hoardwell;
using HouseDetector::Choice;
using HouseDetector::Method;
using HouseDetector::OwnPrices;

namespace {

// n rows of items 1...n priced `price`, and own prices `ownPrice` for the same items.
MarketSnapshot uniformMarket(int n, int64_t price) {
    MarketSnapshot snapshot;
    for (int id = 1; id <= n; ++id) snapshot.rows.push_back(MarketRow{.itemID = id, .minBuyout = price});
    return snapshot;
}

OwnPrices uniformOwn(int n, int64_t price) {
    OwnPrices own;
    for (int id = 1; id <= n; ++id) own[id] = price;
    return own;
}

MarketHouses::HouseSet houseSet(std::string set, std::string label, std::map<std::string, int64_t> houses,
                                bool empty = false) {
    // The fields are positional: set, label, an empty optional, the empty flag, then the
    // faction-to-house map.
    return MarketHouses::HouseSet{set, label, std::nullopt, empty, houses};
}

}  // namespace

TEST(HouseDetectorScore, NeedsThirtyComparableItemsAndTakesTheUpperMedian) {
    // 29 items is one short of the thirty required, so no score is produced.
    EXPECT_FALSE(HouseDetector::score(uniformOwn(29, 100), uniformMarket(29, 100)));

    // Item i compares with ratio e^(i/100): the sixteenth smallest value is 0.16.
    MarketSnapshot market;
    OwnPrices own;
    for (int id = 1; id <= 30; ++id) {
        market.rows.push_back(MarketRow{.itemID = id, .minBuyout = 1'000'000});
        // The log of each ratio is about id/100. Rounding own prices to whole units keeps the
        // error far below 1e-6, so EXPECT_NEAR suffices.
        own[id] = static_cast<int64_t>(std::llround(1'000'000 * std::exp(id / 100.0)));
    }
    auto result = HouseDetector::score(own, market);
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->score, 0.16, 1e-6);
    EXPECT_EQ(result->overlap, 30);
}

TEST(HouseDetectorScore, SkipsRowsThatCannotBeCompared) {
    struct Case {
        const char* what;
        MarketRow row;
        int64_t ownPrice;
        bool counts;
    };
    // Rows with a suffix are skipped. A buyout of 0 is not replaced by the market price, while a
    // missing buyout is. Rows with no price, with an own price of 0, or for an item without an own
    // price do not count.
    const Case cases[] = {
        {"variant row", MarketRow{.itemID = 100, .suffix = "of the Bear", .minBuyout = 100}, 100, false},
        {"buyout 0 does not fall back to market", MarketRow{.itemID = 100, .minBuyout = 0, .market = 100}, 100, false},
        {"no buyout uses market", MarketRow{.itemID = 100, .market = 100}, 100, true},
        {"no price at all", MarketRow{.itemID = 100}, 100, false},
        {"own price 0", MarketRow{.itemID = 100, .minBuyout = 100}, 0, false},
        {"item not scanned", MarketRow{.itemID = 101, .minBuyout = 100}, 100, false},
    };
    for (const auto& c : cases) {
        // 29 comparable rows plus the case's row: a score exists only when the row counts.
        MarketSnapshot market = uniformMarket(29, 100);
        market.rows.push_back(c.row);
        OwnPrices own = uniformOwn(29, 100);
        // In the "item not scanned" case the row is item 101 while the own price goes to 100, so
        // the row finds no own price.
        own[100] = c.ownPrice;
        EXPECT_EQ(HouseDetector::score(own, market).has_value(), c.counts) << c.what;
    }
}

TEST(HouseDetectorScore, RatioIsSymmetric) {
    auto above = HouseDetector::score(uniformOwn(30, 200), uniformMarket(30, 100));
    auto below = HouseDetector::score(uniformOwn(30, 50), uniformMarket(30, 100));
    ASSERT_TRUE(above && below);
    // Ratios of 2 and 1/2 both give log 2, so the score measures distance in either direction.
    EXPECT_DOUBLE_EQ(above->score, std::log(2.0));
    EXPECT_DOUBLE_EQ(below->score, std::log(2.0));
}

TEST(HouseDetectorScore, ExtremePricesStayFinite) {
    auto result = HouseDetector::score(uniformOwn(30, 1), uniformMarket(30, INT64_MAX));
    ASSERT_TRUE(result);
    EXPECT_TRUE(std::isfinite(result->score));
    // 43.668 is ln(INT64_MAX), which is about ln(2^63); the ratio stays finite because only its
    // logarithm is taken.
    EXPECT_NEAR(result->score, 43.668, 1e-3);
}

TEST(HouseDetectorChoose, PicksBySetOrder) {
    const OwnPrices own = uniformOwn(30, 100);
    const auto close = uniformMarket(30, 110);
    const auto far = uniformMarket(30, 300);
    struct Case {
        const char* what;
        MarketHouses houses;
        std::string faction;
        std::string realm;
        std::map<std::string, MarketSnapshot> markets;
        std::optional<Choice> expected;
    };
    const std::optional<Choice> none;
    // From the cases: the lowest score wins and ties keep the earlier set. A scored set beats a
    // realm-name match. Markets of sets not in the list are ignored. Realm names match without
    // regard to case, beyond ASCII too. The default set is chosen only when it is non-empty and
    // holds the faction; otherwise the first candidate falls back. The faction is matched in lower
    // case, so a key written as "Horde" is never found. In the third case b's ratio is 100, giving
    // log 100.
    const Case cases[] = {
        {"smallest score wins",
         {"eu", std::nullopt, {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "B", {{"horde", 2}})}},
         "Horde", "", {{"a", far}, {"b", close}},
         Choice{"b", "B", 2, Method::ownScans(std::log(110.0 / 100.0), 30)}},
        {"equal scores keep the earlier set",
         {"eu", std::nullopt, {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "B", {{"horde", 2}})}},
         "horde", "", {{"a", close}, {"b", close}},
         Choice{"a", "A", 1, Method::ownScans(std::log(110.0 / 100.0), 30)}},
        {"a scored set beats the realm's name",
         {"eu", std::nullopt, {houseSet("a", "Silvermoon", {{"horde", 1}}), houseSet("b", "B", {{"horde", 2}})}},
         "horde", "Silvermoon", {{"b", uniformMarket(30, 1)}},
         Choice{"b", "B", 2, Method::ownScans(std::log(100.0), 30)}},
        {"markets of other sets are ignored",
         {"eu", std::nullopt, {houseSet("a", "A", {{"horde", 1}})}},
         "horde", "", {{"zzz", close}},
         Choice{"a", "A", 1, Method::fallback()}},
        {"realm name without regard to case",
         {"eu", std::nullopt, {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "Tarren Mill", {{"horde", 2}})}},
         "horde", "TARREN MILL", {},
         Choice{"b", "Tarren Mill", 2, Method::realmName()}},
        {"realm name beyond ASCII",
         {"eu", std::nullopt, {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "Äggramar", {{"horde", 2}})}},
         "horde", "äGGRAMAR", {},
         Choice{"b", "Äggramar", 2, Method::realmName()}},
        {"default set when it is a candidate",
         {"eu", "b", {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "B", {{"horde", 2}})}},
         "horde", "Nowhere", {},
         Choice{"b", "B", 2, Method::fallback()}},
        {"empty default set is passed over",
         {"eu", "b", {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "B", {{"horde", 2}}, true)}},
         "horde", "", {},
         Choice{"a", "A", 1, Method::fallback()}},
        {"default set without the faction is passed over",
         {"eu", "b", {houseSet("a", "A", {{"horde", 1}}), houseSet("b", "B", {{"alliance", 2}})}},
         "horde", "", {},
         Choice{"a", "A", 1, Method::fallback()}},
        {"a scored set that is empty is no candidate",
         {"eu", std::nullopt, {houseSet("a", "A", {{"horde", 1}}, true), houseSet("b", "B", {{"horde", 2}})}},
         "horde", "", {{"a", close}},
         Choice{"b", "B", 2, Method::fallback()}},
        {"no set holds the faction", {"eu", std::nullopt, {houseSet("a", "A", {{"alliance", 1}})}}, "horde", "", {},
         none},
        {"a faction key written in capitals is never found",
         {"eu", std::nullopt, {houseSet("a", "A", {{"Horde", 1}})}}, "Horde", "", {}, none},
        {"no sets", {"eu", std::nullopt, {}}, "horde", "", {}, none},
    };
    for (const auto& c : cases) {
        auto choice = HouseDetector::choose(c.houses, c.faction, c.realm, own, c.markets);
        ASSERT_EQ(choice.has_value(), c.expected.has_value()) << c.what;
        if (!choice) continue;
        EXPECT_EQ(choice->set, c.expected->set) << c.what;
        EXPECT_EQ(choice->label, c.expected->label) << c.what;
        EXPECT_EQ(choice->house, c.expected->house) << c.what;
        // The kinds must match before any score is read; scores are compared only for ownScans,
        // with a tolerance.
        ASSERT_EQ(choice->method.kind(), c.expected->method.kind()) << c.what;
        if (auto scored = choice->method.ownScansResult()) {
            EXPECT_NEAR(scored->score, c.expected->method.ownScansResult()->score, 1e-9) << c.what;
            EXPECT_EQ(scored->overlap, c.expected->method.ownScansResult()->overlap) << c.what;
        }
    }
}

TEST(HouseDetectorChoiceJSON, RoundTripsEveryMethod) {
    // The last choice keeps the full double, so the JSON form must preserve the score exactly.
    const Choice choices[] = {
        {"eu-silvermoon", "Silvermoon", 4711, Method::ownScans(0.125, 42)},
        {"eu-a", "A \"quoted\" ü", 1, Method::realmName()},
        {"eu-b", "B", -3, Method::fallback()},
        {"eu-c", "C", 0, Method::manual()},
        {"eu-d", "D", 9, Method::ownScans(43.66827237527655, 30)},
    };
    for (const auto& choice : choices) {
        const std::string bytes = choice.jsonData();
        EXPECT_EQ(Choice::fromJSONData(bytes), choice) << bytes;
        const auto json = nlohmann::json::parse(bytes);
        // The stored form has four top-level keys, and "method" has one key named by caseName.
        EXPECT_EQ(json.size(), 4u) << bytes;
        EXPECT_EQ(json.at("method").size(), 1u) << bytes;
        EXPECT_TRUE(json.at("method").contains(std::string(choice.method.caseName()))) << bytes;
    }
}

TEST(HouseDetectorChoiceJSON, ReadsTheStoredForm) {
    struct Case {
        const char* json;
        std::optional<Choice> expected;
        const char* error;  // exact text when it matters
    };
    // A method object must contain exactly one known kind. Unknown keys beside it, and contents
    // inside an empty kind, are ignored. Zero or two known kinds give "Invalid number of keys
    // found, expected one." The other rejected forms are a missing overlap, manual given as true,
    // a missing or string house, a numeric set, an array root and truncated text.
    const Case cases[] = {
        {R"({"set":"s","label":"L","house":7,"method":{"manual":{}}})", Choice{"s", "L", 7, Method::manual()}, nullptr},
        {R"({"house":7,"method":{"ownScans":{"overlap":31,"score":1}},"label":"L","set":"s"})",
         Choice{"s", "L", 7, Method::ownScans(1, 31)}, nullptr},
        {R"({"set":"s","label":"L","house":7,"method":{"fallback":{"ignored":true},"other":1}})",
         Choice{"s", "L", 7, Method::fallback()}, nullptr},
        {R"({"set":"s","label":"L","house":7,"method":{"realmName":{},"fallback":{}}})", std::nullopt,
         "Invalid number of keys found, expected one."},
        {R"({"set":"s","label":"L","house":7,"method":{}})", std::nullopt,
         "Invalid number of keys found, expected one."},
        {R"({"set":"s","label":"L","house":7,"method":{"other":{}}})", std::nullopt,
         "Invalid number of keys found, expected one."},
        {R"({"set":"s","label":"L","house":7,"method":{"ownScans":{"score":1}}})", std::nullopt, nullptr},
        {R"({"set":"s","label":"L","house":7,"method":{"manual":true}})", std::nullopt, nullptr},
        {R"({"set":"s","label":"L","method":{"manual":{}}})", std::nullopt, nullptr},
        {R"({"set":"s","label":"L","house":"7","method":{"manual":{}}})", std::nullopt, nullptr},
        {R"({"set":1,"label":"L","house":7,"method":{"manual":{}}})", std::nullopt, nullptr},
        {R"([1,2])", std::nullopt, nullptr},
        {R"({"set":)", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(Choice::fromJSONData(c.json), *c.expected) << c.json;
            continue;
        }
        // Any std::exception counts as rejection; its text is checked only where the case gives
        // one.
        try {
            Choice::fromJSONData(c.json);
            ADD_FAILURE() << c.json << " was read";
        } catch (const std::exception& error) {
            if (c.error) {
                EXPECT_STREQ(error.what(), c.error) << c.json;
            }
        }
    }
}
