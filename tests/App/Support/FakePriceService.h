#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "TestSupport/LocalHttpServer.h"

namespace hoardwell::apptest {

// The price service and TradeSkillMaster's price files on 127.0.0.1: two Horde sets in "eu"
// ("eu-tn" Twisting Nether with ruleset "normal", "eu-sm" Silvermoon) and one in "us", each
// set's items answered with `itemsStatus` after `itemsDelay` seconds. Items 2772 and 2589
// are priced 2500 and 300 copper (times `priceFactor`).
class FakePriceService {
public:
    FakePriceService();
    ~FakePriceService();

    std::string marketBaseURL() const { return server.baseURL() + "/v1"; }
    std::string tsmBaseURL() const { return server.baseURL() + "/forever"; }
    // Items requests for a set so far.
    int itemsRequests(const std::string& set) const;
    // While held, an items answer, decided when its request comes, goes out only once the
    // answers are released (or the patience has passed), so a refresh runs as long as a
    // test needs.
    void holdItems();
    void releaseItems();

    testing::LocalHttpServer server;
    std::atomic<int> itemsStatus{200};
    std::atomic<double> itemsDelay{0};
    std::atomic<int> priceFactor{1};
    std::atomic<bool> tsmAvailable{false};
    std::atomic<bool> capitalisedFaction{false};  // the items document names the faction "Horde"

private:
    // Shared with the server's threads, which may still wait on it while the service goes.
    struct Hold {
        std::mutex mutex;
        std::condition_variable released;
        bool held = false;
    };
    std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
};

}  // namespace hoardwell::apptest
