// Both price clients against answers and cache files too large or not plain files: an
// answer past the body limit (counted after decompression) is a transport error that leaves
// the cached copy untouched, and a cache file that is a FIFO, a device or over the limit
// counts as no cached copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Support/ClientTestSupport.h"
#include "InventoryCore/Support/GzipZeros.h"
#include "InventoryCore/TradeSkillMaster/TSMClient.h"
#include "Platform/Files.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/SpecialFiles.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::LocalHttpServer;
using hoardwell::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t testLimit = 64 << 10;
const std::string tooLargeText = "The server's answer is larger than 65536 bytes.";

struct PriceClient {
    const char* name;
    std::string serverPath;
    std::string cacheName;
    // Loads the document through the client with the test's limit.
    std::function<std::string(const fs::path& cache, const std::string& server, bool allowsNetwork, Date now)> load;
};

const PriceClient priceClients[] = {
    {"price service", "/api/forever/v1/items", "items-eu-eu-a-horde.json",
     [](const fs::path& cache, const std::string& server, bool allowsNetwork, Date now) {
         MarketClient client(cache, allowsNetwork, "Hoardwell/1.0 (test)");
         client.baseURL = server + "/api/forever/v1";
         client.clock = [now] { return now; };
         client.maxBodyBytes = testLimit;
         return client.load("items-eu-eu-a-horde.json", "items",
                            {{"faction", "horde"}, {"region", "eu"}, {"set", "eu-a"}}, MarketClient::itemsMaxAge);
     }},
    {"TradeSkillMaster price files", "/forever/eu/realm/normal-horde/items.csv", "tsm-eu-normal-horde.csv",
     [](const fs::path& cache, const std::string& server, bool allowsNetwork, Date now) {
         TSMClient client(cache, allowsNetwork, "Hoardwell/1.0 (test)");
         client.baseURL = server + "/forever";
         client.clock = [now] { return now; };
         client.maxBodyBytes = testLimit;
         return client.load("tsm-eu-normal-horde.csv", "eu/realm/normal-horde/items.csv", TSMClient::realmMaxAge);
     }},
};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The load's body, or the text of what it threw prefixed by "error: ", or "still loading"
// when it had not finished within patience; a load blocked in opening the FIFO is given
// its end of input.
std::string loadingOf(const std::function<std::string()>& load, const fs::path& fifo) {
    return hoardwell::testing::outcomeUnblockingFIFO(fifo, [load] {
               try {
                   return load();
               } catch (const std::exception& error) {
                   return std::string("error: ") + error.what();
               }
           })
        .value_or("still loading");
}

struct PriceSizeLimitTest : ::testing::Test {
    LocalHttpServer server;
    TemporaryFolder folder;
    Date now = hoardwell::testing::wholeSecondNow();
};

}  // namespace

TEST_F(PriceSizeLimitTest, AnAnswerPastTheLimitIsATransportErrorAndTheCachedCopyStays) {
    struct Answer {
        const char* what;
        LocalHttpServer::Response response;
    };
    const Answer answers[] = {
        {"plain, one byte over", {200, std::string(testLimit + 1, 'x'), {}, 0}},
        {"gzip, inflating to 16 times the limit",
         {200, hoardwell::testing::gzipOfZeros(16 * testLimit), {{"Content-Encoding", "gzip"}}, 0}},
        {"plain, without end", {200, std::string(4096, 'x'), {}, 0, {}, true}},
    };
    int round = 0;
    for (const PriceClient& client : priceClients) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(client.name) + ": " + answer.what);
            const fs::path cache = folder.path / ("Prices" + std::to_string(++round));
            server.on(client.serverPath, [response = answer.response](const auto&) { return response; });

            const std::string cachedBody = "the cached copy";
            fs::create_directories(cache);
            writeFileAtomically(cache / client.cacheName, cachedBody);
            const Date expired = now.adding(-86400 * 2);
            hoardwell::testing::setModified(cache / client.cacheName, expired);

            EXPECT_EQ(client.load(cache, server.baseURL(), true, now), cachedBody);
            EXPECT_EQ(readFile(cache / client.cacheName), cachedBody);
            EXPECT_EQ(hoardwell::testing::modified(cache / client.cacheName), expired);
            EXPECT_EQ(namesIn(cache), std::vector<std::string>{client.cacheName});

            fs::remove(cache / client.cacheName);
            try {
                client.load(cache, server.baseURL(), true, now);
                ADD_FAILURE() << "an answer over the limit was taken";
            } catch (const URLError& error) {
                EXPECT_EQ(error.kind(), URLErrorKind::transport);
                EXPECT_EQ(std::string(error.what()), tooLargeText);
            }
            EXPECT_EQ(namesIn(cache), std::vector<std::string>{});
        }

        // An answer of exactly the limit, plain or inflated, is an answer like any other.
        const LocalHttpServer::Response atLimit[] = {
            {200, std::string(testLimit, '\0'), {}, 0},
            {200, hoardwell::testing::gzipOfZeros(testLimit), {{"Content-Encoding", "gzip"}}, 0},
        };
        for (const auto& response : atLimit) {
            const fs::path cache = folder.path / ("Prices" + std::to_string(++round));
            server.on(client.serverPath, [response](const auto&) { return response; });
            EXPECT_EQ(client.load(cache, server.baseURL(), true, now), std::string(testLimit, '\0')) << client.name;
            EXPECT_EQ(readFile(cache / client.cacheName), std::string(testLimit, '\0')) << client.name;
        }
    }
}

TEST_F(PriceSizeLimitTest, ACacheFileThatIsNoPlainFileOrTooLargeCountsAsNoCachedCopy) {
    struct Kind {
        const char* what;
        std::function<void(const fs::path&)> place;
    };
    const Kind kinds[] = {
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"file over the limit", [](const fs::path& file) { writeFileAtomically(file, std::string(testLimit + 1, 'z')); }},
    };
    int round = 0;
    for (const PriceClient& client : priceClients) {
        const std::string fresh = "a fresh download";
        server.on(client.serverPath, [fresh](const auto&) { return LocalHttpServer::Response{200, fresh, {}, 0}; });
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(client.name) + ": " + kind.what);
            const fs::path cache = folder.path / ("Prices" + std::to_string(++round));
            fs::create_directories(cache);
            const fs::path file = cache / client.cacheName;
            kind.place(file);

            const auto loading = [load = client.load, cache, url = server.baseURL(), now = now](bool allowsNetwork) {
                return [=] { return load(cache, url, allowsNetwork, now); };
            };
            EXPECT_EQ(loadingOf(loading(false), file),
                      std::string("error: ") + URLError::notConnectedToInternet().what());
            EXPECT_EQ(loadingOf(loading(true), file), fresh);
            EXPECT_EQ(readFile(file), fresh);
        }
    }
}
