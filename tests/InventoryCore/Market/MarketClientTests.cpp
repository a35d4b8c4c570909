/*
 * Exercises MarketClient against a LocalHttpServer, with its cache folder inside a
 * TemporaryFolder. Covered are downloads of the houses, items and history documents, how cache
 * files are named and aged, falling back to cached copies when downloads fail or time out, and
 * which errors surface. The fixture fixes the client's clock at now, points baseURL at the local
 * server, and seeds cache files by writing them and back-dating their modification time. answer
 * builds a handler that always returns one status and body. urlErrorKindOf runs an operation and
 * reports the kind of URLError it throws.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Market/MarketDecodingError.h"
#include "Platform/Files.h"
#include "InventoryCore/Support/ClientTestSupport.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::endedProcessID;
using hoardwell::testing::LocalHttpServer;
using hoardwell::testing::modified;
using hoardwell::testing::TemporaryFolder;

namespace {

const std::string housesBody = R"({"region":"eu","sets":[{"set":"eu-a","houses":{"horde":1}}]})";
const std::string itemsBody = R"({"house":1,"fields":["id","minp"],"rows":[[19019,100]]})";
const std::string historyBody = R"({"house":1,"days":[86400],"fields":["minp"],"items":{"19019":[[100]]}})";
// Its item id 25 differs from itemsBody's 19019, so a test can tell a fresh download from the
// cached copy.
const std::string otherItemsBody = R"({"house":1,"fields":["id","minp"],"rows":[[25,7]]})";

LocalHttpServer::Handler answer(int status, std::string body) {
    // The last field is 0 here; the time-out test puts stallSeconds in the same place.
    return [status, body](const LocalHttpServer::Request&) { return LocalHttpServer::Response{status, body, {}, 0}; };
}

struct MarketClientTest : ::testing::Test {
    LocalHttpServer server;
    TemporaryFolder folder;
    // The cache lies two folders below the temporary folder, and nothing creates them in advance;
    // the client must make them when it downloads.
    std::filesystem::path cache = folder.path / "Support" / "Prices";
    std::filesystem::path itemsFile = cache / "items-eu-eu-a-horde.json";
    Date now = hoardwell::testing::wholeSecondNow();

    MarketClient client(bool allowsNetwork = true) const {
        MarketClient client(cache, allowsNetwork, "Hoardwell/1.0 (test)");
        client.baseURL = server.baseURL() + "/api/forever/v1";
        // The clock returns the fixture's now by value, so every client in a test sees the same
        // instant that seed ages files against.
        client.clock = [now = now] { return now; };
        return client;
    }

    void seed(const std::string& name, const std::string& body, double ageSeconds) const {
        std::filesystem::create_directories(cache);
        writeFileAtomically(cache / name, body);
        // The file is dated ageSeconds before now; a negative age dates it in the future.
        hoardwell::testing::setModified(cache / name, now.adding(-ageSeconds));
    }

    void seedItemsCache(const std::string& body, double ageSeconds) const {
        seed("items-eu-eu-a-horde.json", body, ageSeconds);
    }
};

URLErrorKind urlErrorKindOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const URLError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no URL error";
    // transport is returned only because the function must return something after recording the
    // failure.
    return URLErrorKind::transport;
}

}  // namespace

TEST_F(MarketClientTest, RequestsEachDocumentWithSortedQueryAndBothHeaders) {
    server.on("/api/forever/v1/houses", answer(200, housesBody));
    server.on("/api/forever/v1/items", answer(200, itemsBody));
    server.on("/api/forever/v1/history", answer(200, historyBody));
    auto prices = client();

    EXPECT_EQ(prices.houses("eu").sets.at(0).set, "eu-a");
    EXPECT_EQ(prices.snapshot("eu", "eu-a", "horde").rows.at(0).itemID, 19019);
    EXPECT_EQ(prices.history("eu", 1).points(19019).size(), 1u);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Query parameters appear in alphabetical order: faction, house, region, set.
    EXPECT_EQ(requests[0].target, "/api/forever/v1/houses?region=eu");
    EXPECT_EQ(requests[1].target, "/api/forever/v1/items?faction=horde&region=eu&set=eu-a");
    EXPECT_EQ(requests[2].target, "/api/forever/v1/history?house=1&region=eu");
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("User-Agent"), "Hoardwell/1.0 (test)");
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
    // The first download created the folder and its parents; the files hold the bodies as sent.
    EXPECT_EQ(readFile(cache / "houses-eu.json"), housesBody);
    EXPECT_EQ(readFile(cache / "items-eu-eu-a-horde.json"), itemsBody);
    EXPECT_EQ(readFile(cache / "history-eu-1.json"), historyBody);
}

TEST_F(MarketClientTest, NamesAreKeptAsGivenAndOutsideTextCannotLeaveTheFolderOrTheQuery) {
    server.on("/api/forever/v1/items", answer(200, itemsBody));
    auto prices = client();
    // Names keep their case. In the query the set is percent-encoded, and in file names only '/'
    // is encoded as %2F, while '&', '=', spaces and ".." stay literal.
    prices.snapshot("EU", "../../escape", "Horde");
    prices.snapshot("eu", "a&b=c d", "horde");
    prices.snapshot("eu", "..", "horde");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/api/forever/v1/items?faction=Horde&region=EU&set=..%2F..%2Fescape");
    EXPECT_EQ(requests[1].target, "/api/forever/v1/items?faction=horde&region=eu&set=a%26b%3Dc%20d");
    std::vector<std::string> names;
    // The whole temporary folder is walked, so a file written outside the cache would be caught.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path))
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().parent_path(), cache) << entry.path();
            names.push_back(entry.path().filename().string());
        }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"items-EU-..%2F..%2Fescape-Horde.json", "items-eu-..-horde.json",
                                               "items-eu-a&b=c d-horde.json"}));
}

TEST_F(MarketClientTest, CachedCopyIsUsedWhileYoungerThanItsMaximumAge) {
    server.on("/api/forever/v1/items", answer(200, otherItemsBody));
    struct Case {
        double age;
        bool allowsNetwork;
        bool downloads;
    };
    // The items document's maximum age is 3600 s: 3599 keeps the copy and 3600 downloads. Offline,
    // even a 90000 s old copy is used without a request.
    const Case cases[] = {
        {3599, true, false},
        {3600, true, true},
        {90000, true, true},
        {-600, true, false},  // a time in the future counts as fresh
        {90000, false, false},
    };
    size_t expectedRequests = 0;
    for (const auto& c : cases) {
        // Every case re-seeds the cached body, so an earlier download does not leak into the next
        // case.
        seedItemsCache(itemsBody, c.age);
        auto snapshot = client(c.allowsNetwork).snapshot("eu", "eu-a", "horde");
        if (c.downloads) ++expectedRequests;
        EXPECT_EQ(server.requests().size(), expectedRequests) << c.age;
        EXPECT_EQ(snapshot.rows.at(0).itemID, c.downloads ? 25 : 19019) << c.age;
        if (c.downloads) {
            // After a download, the stored copy's modification time is renewed to within a minute
            // of now.
            EXPECT_GT(modified(itemsFile), now.adding(-60)) << c.age;
        }
    }
}

// A process killed while it stored a price document leaves its temporary file in the cache;
// the next download of that document removes it, but never one of a process still writing.
TEST_F(MarketClientTest, ADownloadRemovesWhatKilledWritesOfItsDocumentLeftBehind) {
    server.on("/api/forever/v1/items", answer(200, otherItemsBody));
    std::filesystem::create_directories(cache);
    const std::string temporary = "items-eu-eu-a-horde.json.tmp-";
    const std::filesystem::path abandoned = cache / (temporary + std::to_string(endedProcessID()) + "-a");
    const std::filesystem::path inProgress = cache / (temporary + std::to_string(::getpid()) + "-b");
    writeFileAtomically(abandoned, "partial");
    writeFileAtomically(inProgress, "partial");

    client().snapshot("eu", "eu-a", "horde");

    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(inProgress));
    EXPECT_EQ(readFile(itemsFile), otherItemsBody);
}

TEST_F(MarketClientTest, EachDocumentHasItsOwnMaximumAge) {
    server.on("/api/forever/v1/houses", answer(200, housesBody));
    server.on("/api/forever/v1/history", answer(200, historyBody));
    std::filesystem::create_directories(cache);
    struct Case {
        std::string file;
        double age;
        bool downloads;
        std::function<void(const MarketClient&)> load;
    };
    // Houses keep for 86400 s and history for 21600 s; one second less still uses the copy.
    const Case cases[] = {
        {"houses-eu.json", 86399, false, [](const MarketClient& c) { c.houses("eu"); }},
        {"houses-eu.json", 86400, true, [](const MarketClient& c) { c.houses("eu"); }},
        {"history-eu-1.json", 21599, false, [](const MarketClient& c) { c.history("eu", 1); }},
        {"history-eu-1.json", 21600, true, [](const MarketClient& c) { c.history("eu", 1); }},
    };
    for (const auto& c : cases) {
        seed(c.file, c.file.starts_with("houses") ? housesBody : historyBody, c.age);
        size_t before = server.requests().size();
        c.load(client());
        EXPECT_EQ(server.requests().size() - before, c.downloads ? 1u : 0u) << c.file << " " << c.age;
    }
}

TEST_F(MarketClientTest, OfflineWithoutCacheFailsAndCreatesNothing) {
    // With no network and no cache the error is notConnectedToInternet, no folder is made and no
    // request is sent.
    EXPECT_EQ(urlErrorKindOf([&] { client(false).houses("eu"); }), URLErrorKind::notConnectedToInternet);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Support"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(MarketClientTest, FailedDownloadsFallBackToTheCachedCopy) {
    // 304, 500 and 404 are all treated as failed downloads.
    for (int status : {304, 500, 404}) {
        server.on("/api/forever/v1/items", answer(status, otherItemsBody));
        seedItemsCache(itemsBody, 7200);
        const size_t before = server.requests().size();
        EXPECT_EQ(client().snapshot("eu", "eu-a", "horde").rows.at(0).itemID, 19019) << status;
        EXPECT_EQ(readFile(itemsFile), itemsBody) << status;
        // The copy keeps its date, so the next load tries the download again.
        EXPECT_EQ(modified(itemsFile), now.adding(-7200)) << status;
        client().snapshot("eu", "eu-a", "horde");
        EXPECT_EQ(server.requests().size() - before, 2u) << status;

        std::filesystem::remove(cache / "items-eu-eu-a-horde.json");
        // With no cached copy, the same failure surfaces as badServerResponse, and no file is
        // written.
        EXPECT_EQ(urlErrorKindOf([&] { client().snapshot("eu", "eu-a", "horde"); }),
                  URLErrorKind::badServerResponse)
            << status;
        EXPECT_FALSE(std::filesystem::exists(cache / "items-eu-eu-a-horde.json")) << status;
    }
}

TEST_F(MarketClientTest, TimeOutGivesTheExpiredCopy) {
    server.on("/api/forever/v1/items", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response{200, otherItemsBody, {}, LocalHttpServer::stallSeconds};
    });
    auto session = std::make_shared<hoardwell::testing::ScaledTimeoutClient>(0.005);
    auto prices = client();
    prices.session = session;

    seedItemsCache(itemsBody, 7200);
    EXPECT_EQ(prices.snapshot("eu", "eu-a", "horde").rows.at(0).itemID, 19019);
    std::filesystem::remove(cache / "items-eu-eu-a-horde.json");
    EXPECT_EQ(urlErrorKindOf([&] { prices.snapshot("eu", "eu-a", "horde"); }), URLErrorKind::transport);
    // The session records each requested timeout; both loads ask for 30 seconds. A stalled answer
    // yields the expired copy, or a transport error when there is none.
    EXPECT_EQ(session->requestedTimeouts(), (std::vector<double>{30, 30}));
}

TEST_F(MarketClientTest, UnformableAddressFailsWithoutConsultingTheCache) {
    seedItemsCache(itemsBody, 7200);
    auto prices = client();
    // A malformed base URL fails with badURL even though a fresh cached copy exists.
    prices.baseURL = "not an address";
    EXPECT_EQ(urlErrorKindOf([&] { prices.snapshot("eu", "eu-a", "horde"); }), URLErrorKind::badURL);
}

TEST_F(MarketClientTest, UndecodableCacheFailsAndStays) {
    // A 10 s old copy counts as fresh, so the bad JSON is decoded both online and offline. The
    // file is left in place.
    seedItemsCache("{not json", 10);
    EXPECT_THROW(client().snapshot("eu", "eu-a", "horde"), nlohmann::json::parse_error);
    EXPECT_THROW(client(false).snapshot("eu", "eu-a", "horde"), nlohmann::json::parse_error);
    EXPECT_EQ(readFile(cache / "items-eu-eu-a-horde.json"), "{not json");

    // A downloaded body that is valid JSON but not a houses document is still stored, then fails
    // with MarketDecodingError.
    server.on("/api/forever/v1/houses", answer(200, R"({"sets":7})"));
    EXPECT_THROW(client().houses("eu"), MarketDecodingError);
    EXPECT_EQ(readFile(cache / "houses-eu.json"), R"({"sets":7})");
}

TEST_F(MarketClientTest, FetchedAtIsTheItemsFilesTime) {
    // fetchedAt is the items file's modification time, and is empty for a faction with no file.
    EXPECT_FALSE(client().fetchedAt("eu", "eu-a", "horde"));
    seedItemsCache(itemsBody, 1000);
    EXPECT_EQ(client().fetchedAt("eu", "eu-a", "horde"), now.adding(-1000));
    EXPECT_FALSE(client().fetchedAt("eu", "eu-a", "alliance"));
}

TEST(MarketClientConstants, AttributionAndDefaults) {
    EXPECT_EQ(MarketClient::attribution, "Data by Umbral Market");
    EXPECT_TRUE(MarketClient::attributionURL().starts_with("https://"));
    EXPECT_TRUE(MarketClient::attributionURL().ends_with("/forever"));
    EXPECT_EQ(MarketClient::minimumInterval, 3600);
    // A client built without changes gets the default path ending and a session.
    MarketClient client("/tmp/unused", true, "UA");
    EXPECT_TRUE(client.baseURL.ends_with("/api/forever/v1"));
    EXPECT_TRUE(client.session);
}

TEST_F(MarketClientTest, CacheFolderThatCannotBeMadeFailsWithTheFileSystemsError) {
    server.on("/api/forever/v1/houses", answer(200, housesBody));
    std::filesystem::create_directories(cache.parent_path());
    // A plain file occupies the cache path. The download still happens, creating the folder then
    // throws the file system error, and the file is left untouched.
    writeFileAtomically(cache, "a file where the folder should be");
    EXPECT_THROW(client().houses("eu"), std::filesystem::filesystem_error);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(readFile(cache), "a file where the folder should be");
}
