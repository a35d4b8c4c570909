/*
 * Runs MarketLoader::load against a local HTTP server whose houses, items and history answers come
 * from fixture members that each test adjusts. A load decodes the house list, picks a set and
 * house for the player's faction, fetches that set's items, and then fetches its history. The
 * choice can come from a pinned set, a remembered choice, a comparison of the player's own scan
 * prices with the candidate sets' prices, the realm name, or the default set. The tests check the
 * choice, its method, the exact items requests, and which failures end the load rather than only
 * dropping the history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "InventoryCore/Market/MarketLoader.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using HouseDetector::Choice;
using HouseDetector::Method;
using hoardwell::testing::LocalHttpServer;
using hoardwell::testing::TemporaryFolder;

namespace {

// Three usable Horde sets a, b, c (houses 1, 2, 3); "d" is empty; "e" is Alliance only.
const std::string housesBody = R"({"region":"eu","default_set":"eu-c","sets":[
    {"set":"eu-a","label":"Alpha","ruleset":"normal","houses":{"horde":1,"alliance":11}},
    {"set":"eu-b","label":"Silvermoon","houses":{"horde":2,"alliance":12}},
    {"set":"eu-c","label":"Gamma","houses":{"horde":3}},
    {"set":"eu-d","label":"Delta","empty":true,"houses":{"horde":4}},
    {"set":"eu-e","label":"Echo","houses":{"alliance":5}}]})";

// Items 1...30 all priced `price`.
std::string itemsBody(int64_t price) {
    std::string rows;
    // Rows come out as [1,price],[2,price] and so on; the house member is 1 whichever set was
    // asked for.
    for (int id = 1; id <= 30; ++id) rows += (id > 1 ? "," : "") + ("[" + std::to_string(id) + "," + std::to_string(price) + "]");
    return R"({"house":1,"fields":["id","minp"],"rows":[)" + rows + "]}";
}

std::string queryValue(const std::string& target, const std::string& name) {
    // For "/v1/items?set=eu-a&faction=horde" and "set" this gives "eu-a"; the value runs to the
    // next '&' or to the end, and a missing name gives "".
    auto start = target.find(name + "=");
    if (start == std::string::npos) return "";
    start += name.size() + 1;
    auto end = target.find('&', start);
    return target.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The player's own prices: `count` items of the latest scan day, each priced 100.
AccountData account(const std::string& realm, const std::string& faction, int count) {
    AccountData data;
    data.characters.push_back(CharacterInventory{"Thrall", realm, faction, "Shaman", 100, {}, {}});
    OwnScanPrices scans;
    scans.houseKey = realm + " " + faction;
    // A count of 0 leaves the scan with no entries, so the loader has no own prices to compare.
    for (int id = 1; id <= count; ++id) scans.entries[std::to_string(id)] = OwnScanPrices::Entry{100, {{1000, 100}}, {}};
    data.ownScans.push_back(scans);
    return data;
}

struct MarketLoaderTest : ::testing::Test {
    LocalHttpServer server;
    TemporaryFolder folder;
    // Own prices are all 100, so eu-c at 105 is closest, ahead of eu-b at 110 and eu-a at 300;
    // sets absent here, eu-d and eu-e, answer 500.
    std::map<std::string, int64_t> setPrices{{"eu-a", 300}, {"eu-b", 110}, {"eu-c", 105}};
    // A set listed here answers 500 even if it has a price.
    std::set<std::string> failingSets;
    int historyStatus = 200;
    std::string houses = housesBody;

    void SetUp() override {
        server.on("/v1/houses", [this](const LocalHttpServer::Request&) {
            return LocalHttpServer::Response{200, houses, {}, 0};
        });
        server.on("/v1/items", [this](const LocalHttpServer::Request& request) {
            std::string set = queryValue(request.target, "set");
            if (failingSets.count(set) || !setPrices.count(set)) return LocalHttpServer::Response{500, "", {}, 0};
            return LocalHttpServer::Response{200, itemsBody(setPrices.at(set)), {}, 0};
        });
        server.on("/v1/history", [this](const LocalHttpServer::Request&) {
            // Only the status varies; the body is a fixed one-day history.
            return LocalHttpServer::Response{historyStatus, R"({"days":[0],"fields":["minp"],"items":{"1":[[5]]}})", {}, 0};
        });
    }

    MarketData load(const AccountData& data, std::optional<std::string> pinned = std::nullopt,
                    std::optional<Choice> remembered = std::nullopt) {
        MarketClient client(folder.path, true, "test");
        // Points the client at the local server instead of its default address.
        client.baseURL = server.baseURL() + "/v1";
        return MarketLoader::load(client, "eu", data, pinned, remembered);
    }

    // The items requests, as "set/faction".
    std::vector<std::string> itemRequests() const {
        std::vector<std::string> result;
        // The server keeps every request across loads, so callers slice off the earlier ones.
        for (const auto& request : server.requests())
            if (request.path == "/v1/items")
                result.push_back(queryValue(request.target, "set") + "/" + queryValue(request.target, "faction"));
        return result;
    }
};

}  // namespace

TEST_F(MarketLoaderTest, ChoosesTheHouse) {
    // A remembered comparison result for eu-a, house 1, whose label differs from the list's. While
    // its set and house still match the list, the loader keeps it unchanged, label and score
    // included, and fetches only that set, even when the realm name points to another set.
    const Choice rememberedScan{"eu-a", "Old label", 1, Method::ownScans(0.5, 31)};
    struct Case {
        const char* what;
        AccountData account;
        std::optional<std::string> pinned;
        std::optional<Choice> remembered;
        Choice expected;
        std::vector<std::string> items;  // items requests in order
    };
    // With 30 own prices, every usable Horde set is fetched in order and the lowest score wins,
    // log(105/100) for eu-c. A usable pinned set that has the faction is the only set fetched and
    // counts as manual, while an empty or wrong-faction pin is ignored. A changed house number or
    // a manual method discards a remembered choice. 29 own prices are too few to compare, which
    // leaves the case-insensitive realm match; with no match, or with no characters (Horde by
    // default), the default set eu-c is used, and for Alliance, where eu-c has no house, eu-a's
    // house 11.
    const Case cases[] = {
        {"closest prices win", account("Nowhere", "Horde", 30), std::nullopt, std::nullopt,
         Choice{"eu-c", "Gamma", 3, Method::ownScans(std::log(105.0 / 100.0), 30)},
         {"eu-a/horde", "eu-b/horde", "eu-c/horde"}},
        {"pinned set beats a remembered choice", account("Nowhere", "Horde", 30), "eu-b", rememberedScan,
         Choice{"eu-b", "Silvermoon", 2, Method::manual()}, {"eu-b/horde"}},
        {"pinned empty set is ignored", account("Nowhere", "Horde", 30), "eu-d", std::nullopt,
         Choice{"eu-c", "Gamma", 3, Method::ownScans(std::log(105.0 / 100.0), 30)},
         {"eu-a/horde", "eu-b/horde", "eu-c/horde"}},
        {"pinned set without the faction is ignored", account("Nowhere", "Horde", 0), "eu-e", std::nullopt,
         Choice{"eu-c", "Gamma", 3, Method::fallback()}, {"eu-c/horde"}},
        {"remembered choice still listed is kept unchanged", account("Silvermoon", "Horde", 30), std::nullopt,
         rememberedScan, rememberedScan, {"eu-a/horde"}},
        {"remembered house number changed", account("Silvermoon", "Horde", 0), std::nullopt,
         Choice{"eu-a", "Alpha", 9, Method::realmName()}, Choice{"eu-b", "Silvermoon", 2, Method::realmName()},
         {"eu-b/horde"}},
        {"remembered manual choice is never reused", account("Nowhere", "Horde", 0), std::nullopt,
         Choice{"eu-a", "Alpha", 1, Method::manual()}, Choice{"eu-c", "Gamma", 3, Method::fallback()}, {"eu-c/horde"}},
        {"29 own prices fetch no candidates", account("SILVERMOON", "Horde", 29), std::nullopt, std::nullopt,
         Choice{"eu-b", "Silvermoon", 2, Method::realmName()}, {"eu-b/horde"}},
        {"no characters: horde and no realm", AccountData{}, std::nullopt, std::nullopt,
         Choice{"eu-c", "Gamma", 3, Method::fallback()}, {"eu-c/horde"}},
        {"alliance uses its own houses", account("Nowhere", "Alliance", 0), std::nullopt, std::nullopt,
         Choice{"eu-a", "Alpha", 11, Method::fallback()}, {"eu-a/alliance"}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so nothing an earlier load stored there is left.
        std::filesystem::remove_all(folder.path);
        // Requests accumulate on the server across cases, so the count taken before the load marks
        // where this case's items requests begin.
        size_t before = itemRequests().size();
        MarketData data = load(c.account, c.pinned, c.remembered);
        EXPECT_EQ(data.choice.set, c.expected.set) << c.what;
        EXPECT_EQ(data.choice.label, c.expected.label) << c.what;
        EXPECT_EQ(data.choice.house, c.expected.house) << c.what;
        // Methods are compared by kind; only own-scan results carry a score and an overlap, and
        // the score, computed through a logarithm, is compared within a tolerance.
        EXPECT_EQ(data.choice.method.kind(), c.expected.method.kind()) << c.what;
        if (auto scored = c.expected.method.ownScansResult()) {
            ASSERT_TRUE(data.choice.method.ownScansResult()) << c.what;
            EXPECT_NEAR(data.choice.method.ownScansResult()->score, scored->score, 1e-9) << c.what;
            EXPECT_EQ(data.choice.method.ownScansResult()->overlap, scored->overlap) << c.what;
        }
        auto requests = itemRequests();
        EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<long>(before), requests.end()), c.items)
            << c.what;
        // Whatever the choice, the full list of five sets, the chosen set's 30 rows and a history
        // come back.
        EXPECT_EQ(data.houses.sets.size(), 5u) << c.what;
        EXPECT_EQ(data.snapshot.rows.size(), 30u) << c.what;
        EXPECT_TRUE(data.history) << c.what;
    }
}

TEST_F(MarketLoaderTest, CandidateWhoseItemsFailCannotWinByScore) {
    failingSets = {"eu-b"};
    // eu-b at 100 would score zero, but its failed fetch removes it from the comparison, so eu-c
    // wins; the three requests show the winner is not fetched a second time.
    setPrices["eu-b"] = 100;  // would be the best match
    MarketData data = load(account("Nowhere", "Horde", 30));
    EXPECT_EQ(data.choice.set, "eu-c");
    EXPECT_EQ(data.choice.method.kind(), Method::Kind::ownScans);
    EXPECT_EQ(itemRequests(), (std::vector<std::string>{"eu-a/horde", "eu-b/horde", "eu-c/horde"}));
}

TEST_F(MarketLoaderTest, FailedCandidateChosenByRealmIsFetchedAgainAndItsFailureEndsTheLoad) {
    // With every candidate failing, the realm name still picks eu-b, whose items are requested
    // again; that fourth request fails too, and its URLError leaves load.
    failingSets = {"eu-a", "eu-b", "eu-c"};
    try {
        load(account("Silvermoon", "Horde", 30));
        ADD_FAILURE() << "loaded without items";
    } catch (const URLError& error) {
        EXPECT_EQ(error.kind(), URLErrorKind::badServerResponse);
    }
    EXPECT_EQ(itemRequests(), (std::vector<std::string>{"eu-a/horde", "eu-b/horde", "eu-c/horde", "eu-b/horde"}));
}

TEST_F(MarketLoaderTest, NoHouseForTheFactionFails) {
    // "Horde" with a capital letter is not the horde key, so no set offers a Horde house; the
    // error extends the house list message, and no items are requested.
    houses = R"({"sets":[{"set":"eu-e","houses":{"alliance":5}},{"set":"eu-f","houses":{"Horde":6}}]})";
    try {
        load(account("Nowhere", "Horde", 30));
        ADD_FAILURE() << "loaded without a horde house";
    } catch (const MarketDecodingError& error) {
        EXPECT_STREQ(error.what(), "Umbral Market returned an unexpected auction house list without a horde house.");
    }
    EXPECT_TRUE(itemRequests().empty());
}

TEST_F(MarketLoaderTest, HistoryFailureLeavesOnlyTheHistoryOut) {
    // A failing history leaves MarketData without one while the snapshot still loads; the last
    // request asks for house 3, the default set's, along with the region.
    historyStatus = 500;
    MarketData data = load(account("Nowhere", "Horde", 0));
    EXPECT_FALSE(data.history);
    EXPECT_EQ(data.snapshot.rows.size(), 30u);
    auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().target, "/v1/history?house=3&region=eu");
}

TEST_F(MarketLoaderTest, HousesFailureEndsTheLoad) {
    // A top-level array is not a house list, so load throws before any items request.
    houses = "[]";
    EXPECT_THROW(load(account("Nowhere", "Horde", 0)), MarketDecodingError);
    EXPECT_TRUE(itemRequests().empty());
}
