/*
 * Tests `TSMClient`, which fetches the realm and region price files from a local HTTP server and
 * keeps them in a cache folder with their entity tags. It also tests `TSMLoader`, which tries the
 * desktop AppData file first and the public files after. The fixture fixes the clock and points
 * the client at the server. `seed` ages cached files by their modification time. The tests cover
 * the request paths, conditional requests, cache ages, temporary files left behind, offline use,
 * timeouts and which failures are dropped.
 */
#include <gtest/gtest.h>

#include "InventoryCore/Support/ClientTestSupport.h"
#include "InventoryCore/TradeSkillMaster/TSMClient.h"
#include "InventoryCore/TradeSkillMaster/TSMLoader.h"
#include "Platform/Files.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Crafted.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::endedProcessID;
using hoardwell::testing::LocalHttpServer;
using hoardwell::testing::modified;
using hoardwell::testing::TemporaryFolder;

namespace {

// The realm file is newer than the region file, so the two timestamps can be told apart in the
// results.
const std::string realmCSV = "itemId,marketValue,updatedAt\n10,100,2024-05-01T10:00:00Z\n";
const std::string newerRealmCSV = "itemId,marketValue,updatedAt\n10,150,2024-05-01T11:00:00Z\n";
const std::string regionCSV = "itemId,marketValue,updatedAt\n10,120,2024-05-01T09:00:00Z\n";

struct TSMClientTest : ::testing::Test {
    LocalHttpServer server;
    TemporaryFolder folder;
    // The cache sits two folders deep under the temporary folder. Only the offline test checks
    // that nothing is created there.
    std::filesystem::path cache = folder.path / "Support" / "Prices";
    Date now = hoardwell::testing::wholeSecondNow();

    TSMClient client(bool allowsNetwork = true) const {
        TSMClient client(cache, allowsNetwork, "Hoardwell/1.0 (test)");
        client.baseURL = server.baseURL() + "/forever";
        // Every client reads the same fixed time, so cache ages set by `seed` hold exactly.
        client.clock = [now = now] { return now; };
        return client;
    }

    void seed(const std::string& name, const std::string& body, double ageSeconds,
              std::optional<std::string> etag = std::nullopt) const {
        std::filesystem::create_directories(cache);
        writeFileAtomically(cache / name, body);
        // A file's age is how long before `now` it was last modified. An age of 7200 makes it two
        // hours old.
        hoardwell::testing::setModified(cache / name, now.adding(-ageSeconds));
        if (etag) writeFileAtomically(cache / (name + ".etag"), *etag);
    }

    // Only requests for one path are kept, so tests can count one file's requests among others.
    std::vector<LocalHttpServer::Request> requestsFor(const std::string& path) const {
        std::vector<LocalHttpServer::Request> result;
        for (const auto& request : server.requests())
            if (request.path == path) result.push_back(request);
        return result;
    }
};

LocalHttpServer::Handler answer(int status, std::string body, std::optional<std::string> etag = std::nullopt) {
    return [=](const LocalHttpServer::Request&) {
        // The trailing 0 is the response's stall time in seconds. A positive value is used only in
        // the timeout test.
        LocalHttpServer::Response response{status, body, {}, 0};
        if (etag) response.headers.emplace_back("ETag", *etag);
        return response;
    };
}

}  // namespace

TEST_F(TSMClientTest, DownloadsBothFilesAndStoresTheirEntityTags) {
    server.on("/forever/eu/realm/normal-Horde/items.csv", answer(200, realmCSV, "\"r1\""));
    server.on("/forever/eu/region/items.csv", answer(200, regionCSV));
    // The region is given in capitals and goes out in lower case, while the realm slug keeps its
    // case in both the URL and the cache name.
    auto prices = client().prices("EU", "normal-Horde");

    EXPECT_EQ(prices.origin, TSMPrices::Origin::publicFiles);
    EXPECT_EQ(prices.realm, "normal-Horde");
    EXPECT_EQ(prices.region, "eu");
    EXPECT_EQ(prices.items.at(10).marketValue, 100);
    EXPECT_EQ(prices.items.at(10).regionMarketValue, 120);
    EXPECT_EQ(readFile(cache / "tsm-eu-normal-Horde.csv"), realmCSV);
    EXPECT_EQ(readFile(cache / "tsm-eu-normal-Horde.csv.etag"), "\"r1\"");
    EXPECT_EQ(readFile(cache / "tsm-eu-region.csv"), regionCSV);
    EXPECT_FALSE(std::filesystem::exists(cache / "tsm-eu-region.csv.etag"));

    // The realm file is asked for before the region file.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/forever/eu/realm/normal-Horde/items.csv");
    EXPECT_EQ(requests[1].target, "/forever/eu/region/items.csv");
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("User-Agent"), "Hoardwell/1.0 (test)");
        // An empty header value means no If-None-Match was sent, because nothing was cached.
        EXPECT_EQ(request.header("If-None-Match"), "");
    }
}

// A process killed while it stored a price file leaves its temporary file in the cache; the
// next download of that file removes it, but never one of a process still writing.
TEST_F(TSMClientTest, ADownloadRemovesWhatKilledWritesOfItsFilesLeftBehind) {
    server.on("/forever/eu/realm/normal-Horde/items.csv", answer(200, realmCSV, "\"r1\""));
    server.on("/forever/eu/region/items.csv", answer(200, regionCSV));
    std::filesystem::create_directories(cache);
    // A process ID that has ended stands for a killed writer, and this test's own ID stands for a
    // writer still running.
    const std::string ended = std::to_string(endedProcessID());
    const std::string running = std::to_string(::getpid());
    // Temporary names are `<cache file>.tmp-<pid>-<suffix>`, and the `.etag` file's temporaries
    // count as well.
    const std::vector<std::string> abandoned = {"tsm-eu-normal-Horde.csv.tmp-" + ended + "-a",
                                                "tsm-eu-normal-Horde.csv.etag.tmp-" + ended + "-b",
                                                "tsm-eu-region.csv.tmp-" + ended + "-c"};
    // These are kept: one belongs to a running process, and one belongs to a file this download
    // does not touch.
    const std::vector<std::string> kept = {"tsm-eu-region.csv.tmp-" + running + "-d",
                                           "tsm-eu-other.csv.tmp-" + ended + "-e"};
    for (const auto& name : abandoned) writeFileAtomically(cache / name, "partial");
    for (const auto& name : kept) writeFileAtomically(cache / name, "partial");

    client().prices("EU", "normal-Horde");

    for (const auto& name : abandoned) EXPECT_FALSE(std::filesystem::exists(cache / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(cache / name)) << name;
}

TEST_F(TSMClientTest, RealmSlugCannotLeaveTheBasePathOrTheFolder) {
    server.on("/forever/eu/region/items.csv", answer(200, regionCSV));
    EXPECT_THROW(client().prices("eu", "../../x"), URLError);
    auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The slug is percent-encoded, so its slashes stay inside one path segment. The server has no
    // handler there and the call throws, and no folder named x appears outside the cache.
    EXPECT_EQ(requests[0].target, "/forever/eu/realm/..%2F..%2Fx/items.csv");
    EXPECT_FALSE(std::filesystem::exists(folder.path / "x"));
}

TEST_F(TSMClientTest, EntityTagRoundTrip) {
    struct Case {
        const char* what;
        bool cached;
        std::optional<std::string> storedTag;
        int status;
        std::optional<std::string> answeredTag;
        std::string sentTag;  // "" for none
        std::string body;     // the realm body the load gives
        std::optional<std::string> tagAfter;
        bool freshAfter;
    };
    // Each case seeds an expired copy (7200 s against a limit of 3600) and a tag, then checks the
    // tag sent and what is kept. A 304 keeps the body and marks it fresh. A 200 replaces the body,
    // and replaces the tag only if one comes back. A tag with a line break is kept but never sent,
    // and without a cached copy no tag is sent at all.
    const Case cases[] = {
        {"304 confirms the cached copy", true, "\"v1\"", 304, std::nullopt, "\"v1\"", realmCSV, "\"v1\"", true},
        {"200 replaces body and tag", true, "\"v1\"", 200, "\"v2\"", "\"v1\"", newerRealmCSV, "\"v2\"", true},
        {"200 without a tag keeps the old one", true, "\"v1\"", 200, std::nullopt, "\"v1\"", newerRealmCSV, "\"v1\"",
         true},
        {"no tag stored sends none", true, std::nullopt, 200, "\"v3\"", "", newerRealmCSV, "\"v3\"", true},
        {"first download sends no tag even with a tag file", false, "\"stale\"", 200, "\"v4\"", "", newerRealmCSV,
         "\"v4\"", true},
        {"500 gives the expired copy", true, "\"v1\"", 500, std::nullopt, "\"v1\"", realmCSV, "\"v1\"", false},
        {"a tag that would break the header is not sent", true, "\"v1\"\r\nX-Evil: 1", 304, std::nullopt, "",
         realmCSV, "\"v1\"\r\nX-Evil: 1", true},
    };
    server.on("/forever/eu/region/items.csv", answer(200, regionCSV));
    for (const auto& c : cases) {
        std::filesystem::remove_all(cache);
        std::filesystem::create_directories(cache);
        if (c.cached) seed("tsm-eu-normal-horde.csv", realmCSV, 7200);
        if (c.storedTag) writeFileAtomically(cache / "tsm-eu-normal-horde.csv.etag", *c.storedTag);
        // The handler is replaced for each case. Request counts are taken as a difference from
        // `before`, because the server keeps requests from earlier cases.
        server.on("/forever/eu/realm/normal-horde/items.csv", answer(c.status, newerRealmCSV, c.answeredTag));
        size_t before = requestsFor("/forever/eu/realm/normal-horde/items.csv").size();

        // The arguments are the cache file name, the path under the base URL, and the largest
        // fresh age in seconds.
        auto body = client().load("tsm-eu-normal-horde.csv", "eu/realm/normal-horde/items.csv", 3600);

        auto requests = requestsFor("/forever/eu/realm/normal-horde/items.csv");
        ASSERT_EQ(requests.size(), before + 1) << c.what;
        EXPECT_EQ(requests.back().header("If-None-Match"), c.sentTag) << c.what;
        EXPECT_EQ(body, c.body) << c.what;
        EXPECT_EQ(readFile(cache / "tsm-eu-normal-horde.csv"), c.body) << c.what;
        EXPECT_EQ(readFileIfPresent(cache / "tsm-eu-normal-horde.csv.etag"), c.tagAfter) << c.what;
        // "Fresh" means modified within the last minute. A 500 leaves the old time, and the copy
        // counts as still expired.
        EXPECT_EQ(modified(cache / "tsm-eu-normal-horde.csv") > now.adding(-60), c.freshAfter) << c.what;
    }
}

TEST_F(TSMClientTest, ConfirmedCopyIsFreshForAnotherHour) {
    seed("tsm-eu-normal-horde.csv", realmCSV, 7200, "\"v1\"");
    seed("tsm-eu-region.csv", regionCSV, 60);
    server.on("/forever/eu/realm/normal-horde/items.csv", answer(304, ""));
    client().prices("eu", "normal-horde");
    // A 304 resets the file's time to now, so the second call within the hour asks for nothing.
    EXPECT_EQ(modified(cache / "tsm-eu-normal-horde.csv"), now);
    client().prices("eu", "normal-horde");
    EXPECT_EQ(requestsFor("/forever/eu/realm/normal-horde/items.csv").size(), 1u);
    // Region copies stay fresh for six hours (21600 s), so a 60-second-old copy is never asked
    // for.
    EXPECT_TRUE(requestsFor("/forever/eu/region/items.csv").empty()) << "the region file is six hours fresh";
}

TEST_F(TSMClientTest, CacheAges) {
    server.on("/forever/eu/realm/normal-horde/items.csv", answer(200, newerRealmCSV));
    server.on("/forever/eu/region/items.csv", answer(200, regionCSV));
    struct Case {
        double realmAge;
        double regionAge;
        bool allowsNetwork;
        size_t realmRequests;
        size_t regionRequests;
    };
    // A copy exactly at its limit (3600 s realm, 21600 s region) is asked for again. Offline, even
    // day-old copies are used without any request.
    const Case cases[] = {
        {3599, 21599, true, 0, 0},
        {3600, 21599, true, 1, 0},
        {3599, 21600, true, 0, 1},
        {90000, 90000, false, 0, 0},
    };
    for (const auto& c : cases) {
        seed("tsm-eu-normal-horde.csv", realmCSV, c.realmAge);
        seed("tsm-eu-region.csv", regionCSV, c.regionAge);
        size_t realmBefore = requestsFor("/forever/eu/realm/normal-horde/items.csv").size();
        size_t regionBefore = requestsFor("/forever/eu/region/items.csv").size();
        client(c.allowsNetwork).prices("eu", "normal-horde");
        EXPECT_EQ(requestsFor("/forever/eu/realm/normal-horde/items.csv").size() - realmBefore, c.realmRequests)
            << c.realmAge;
        EXPECT_EQ(requestsFor("/forever/eu/region/items.csv").size() - regionBefore, c.regionRequests) << c.regionAge;
    }
}

// A failed region download is dropped silently, but a failed realm download without a cache copy
// throws.
TEST_F(TSMClientTest, RegionFailureIsDroppedRealmFailureIsNot) {
    server.on("/forever/eu/realm/normal-horde/items.csv", answer(200, realmCSV));
    server.on("/forever/eu/region/items.csv", answer(500, ""));
    auto prices = client().prices("eu", "normal-horde");
    EXPECT_FALSE(prices.regionUpdatedAt);
    EXPECT_FALSE(prices.items.at(10).regionMarketValue);

    server.on("/forever/eu/realm/normal-horde/items.csv", answer(500, ""));
    std::filesystem::remove_all(cache);
    // The cache is cleared, so the 500 cannot fall back to a copy.
    size_t regionBefore = requestsFor("/forever/eu/region/items.csv").size();
    try {
        client().prices("eu", "normal-horde");
        ADD_FAILURE() << "no realm file";
    } catch (const URLError& error) {
        EXPECT_EQ(error.kind(), URLErrorKind::badServerResponse);
    }
    // The region file is never asked for once the realm file has failed.
    EXPECT_EQ(requestsFor("/forever/eu/region/items.csv").size(), regionBefore) << "region not asked after a failure";

    // A 304 with nothing cached has no body to give and is treated as a failure.
    server.on("/forever/eu/realm/normal-horde/items.csv", answer(304, ""));
    EXPECT_THROW(client().prices("eu", "normal-horde"), URLError) << "304 without a cached copy";
}

TEST_F(TSMClientTest, OfflineWithoutCacheFailsAndCreatesNothing) {
    try {
        client(false).prices("eu", "normal-horde");
        ADD_FAILURE() << "offline without cache";
    } catch (const URLError& error) {
        EXPECT_EQ(error.kind(), URLErrorKind::notConnectedToInternet);
    }
    // Failing offline makes no request and creates no cache folders.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Support"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(TSMClientTest, TimeOutGivesTheExpiredCopy) {
    server.on("/forever/eu/realm/normal-horde/items.csv", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, newerRealmCSV, {}, LocalHttpServer::stallSeconds};
    });
    seed("tsm-eu-normal-horde.csv", realmCSV, 7200);
    // The session records the timeouts it is given. The scale factor keeps the stalled request
    // short, while the recorded value is the one the client asked for.
    auto session = std::make_shared<hoardwell::testing::ScaledTimeoutClient>(0.005);
    auto prices = client();
    prices.session = session;
    EXPECT_EQ(prices.load("tsm-eu-normal-horde.csv", "eu/realm/normal-horde/items.csv", 3600), realmCSV);
    // The client asks for a 30-second timeout, and when the request times out it falls back to the
    // expired copy.
    EXPECT_EQ(session->requestedTimeouts(), std::vector<double>{30});
}

namespace {

// One DATA block for Normal-Horde giving item 10 a minBuyout of "v" (31), dated 1700000000.
const std::string appData =
    "select(2, ...).LoadData(\"AUCTIONDB_NON_COMMODITY_DATA\",\"Normal-Horde\",[[return {downloadTime=1700000000,"
    "fields={\"itemString\",\"minBuyout\"},data={{\"i:10\",v}}}]])\n";

// Another realm's block naming one field more than the reader takes.
const std::string tooManyFields =
    "select(2, ...).LoadData(\"AUCTIONDB_NON_COMMODITY_SCAN_STAT\",\"Other-Alliance\",[[return {downloadTime=1700000000,"
    "fields={" + hoardwell::testing::repeated("\"a\",", 1'000) + "\"a\"},data={{\"i:10\",1}}}]])\n";

// Item 10 as the desktop file above gives it (minBuyout "v" in base 32) and as the public
// price files give it (realmCSV and regionCSV).
const TSMItem desktopItem{.minBuyout = 31};
const TSMItem publicItem{.marketValue = 100, .regionMarketValue = 120};

}  // namespace

TEST_F(TSMClientTest, LoaderPrefersTheDesktopFile) {
    const std::filesystem::path flavor = folder.path / "_retail_";
    // The loader is given the SavedVariables folder and finds AppData.lua under the same
    // `_retail_` folder.
    const std::filesystem::path savedVariables = flavor / "WTF/Account/ACCOUNT/SavedVariables";
    const std::filesystem::path appDataFile = flavor / "Interface/AddOns/TradeSkillMaster_AppHelper/AppData.lua";
    server.on("/forever/eu/realm/normal-horde/items.csv", answer(200, realmCSV));
    server.on("/forever/eu/realm/pvp-horde/items.csv", answer(200, realmCSV));
    server.on("/forever/eu/region/items.csv", answer(200, regionCSV));
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::optional<std::string> realm;
        bool allowsNetwork;
        std::optional<TSMPrices::Origin> origin;
        size_t requests;
        TSMItem item10{};
    };
    // The desktop file wins only if it yields the requested realm, or the faction's only key when
    // no realm is given, and then no request is made. Otherwise the public files are used (two
    // requests). With no slug and no desktop file, or offline without a cache, the result is empty
    // with no request. A missing realm file stops after one request.
    const Case cases[] = {
        {"desktop file with the realm, offline", appData, "normal-horde", false, TSMPrices::Origin::desktopApp, 0,
         desktopItem},
        {"desktop file without the realm", appData, "pvp-horde", true, TSMPrices::Origin::publicFiles, 2, publicItem},
        {"desktop file without the realm, with a line of too many fields", appData + tooManyFields, "pvp-horde", true,
         TSMPrices::Origin::publicFiles, 2, publicItem},
        {"desktop file with the realm after a line of too many fields, offline", tooManyFields + appData,
         "normal-horde", false, TSMPrices::Origin::desktopApp, 0, desktopItem},
        {"no realm slug, the only key of the faction", appData, std::nullopt, true, TSMPrices::Origin::desktopApp, 0,
         desktopItem},
        {"no desktop file and no realm slug", std::nullopt, std::nullopt, true, std::nullopt, 0},
        {"no desktop file, offline without cache", std::nullopt, "normal-horde", false, std::nullopt, 0},
        {"desktop file not UTF-8", appData + "\xff", "normal-horde", true, TSMPrices::Origin::publicFiles, 2,
         publicItem},
        {"public files fail", std::nullopt, "missing-horde", true, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(flavor);
        std::filesystem::remove_all(cache);
        if (c.file) {
            std::filesystem::create_directories(appDataFile.parent_path());
            writeFileAtomically(appDataFile, *c.file);
        }
        size_t before = server.requests().size();
        // The loader returns an optional instead of throwing, so download and decoding failures
        // show up as no prices.
        auto prices = TSMLoader::load(client(c.allowsNetwork), savedVariables, "EU", c.realm, "Horde");
        ASSERT_EQ(prices.has_value(), c.origin.has_value()) << c.what;
        if (prices) {
            EXPECT_EQ(prices->origin, *c.origin) << c.what;
            ASSERT_TRUE(prices->items.count(10)) << c.what;
            EXPECT_EQ(prices->items.at(10), c.item10) << c.what;
        }
        // The request count shows whether the public files were tried, and whether the region file
        // was tried after the realm file.
        EXPECT_EQ(server.requests().size() - before, c.requests) << c.what;
    }
}
