#include "App/Support/FakePriceService.h"

#include "TestSupport/Patience.h"

namespace hoardwell::apptest {

namespace {

std::string queryValue(const std::string& target, const std::string& name) {
    auto start = target.find(name + "=");
    if (start == std::string::npos) return "";
    start += name.size() + 1;
    const auto end = target.find('&', start);
    return target.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string housesBody(const std::string& region) {
    if (region == "us")
        return R"({"region":"us","default_set":"us-a","sets":[{"set":"us-a","label":"Area 52","ruleset":"normal","houses":{"horde":7,"alliance":8}}]})";
    return R"({"region":"eu","default_set":"eu-tn","sets":[
        {"set":"eu-tn","label":"Twisting Nether","ruleset":"normal","houses":{"horde":1,"alliance":2}},
        {"set":"eu-sm","label":"Silvermoon","houses":{"horde":3,"alliance":4}}]})";
}

std::string itemsBody(const std::string& region, const std::string& set, const std::string& faction, int factor) {
    return R"({"region":")" + region + R"(","set":")" + set + R"(","label":")" + set + R"(","faction":")" + faction +
           R"(","house":1,"scanned":1797418800,"item_url":"https://umbralmarket.com/forever/item/{id}",)"
           R"("fields":["id","name","q","cls","sub","minp","mkt","qty","sold_per_day"],"rows":[)"
           "[2772,\"Iron Ore\",1,7,7," +
           std::to_string(2500 * factor) + "," + std::to_string(2500 * factor) +
           ",812,35.25],"
           "[2589,\"Linen Cloth\",1,7,5," +
           std::to_string(300 * factor) + "," + std::to_string(300 * factor) + ",900,50]]}";
}

}  // namespace

FakePriceService::FakePriceService() {
    using testing::LocalHttpServer;
    server.on("/v1/houses", [](const LocalHttpServer::Request& request) {
        return LocalHttpServer::Response{200, housesBody(queryValue(request.target, "region")), {}, 0};
    });
    server.on("/v1/items", [this, hold = hold_](const LocalHttpServer::Request& request) {
        const int status = itemsStatus.load();
        LocalHttpServer::Response response{status, "", {}, itemsDelay.load()};
        if (status == 200)
            response.body = itemsBody(queryValue(request.target, "region"), queryValue(request.target, "set"),
                                      capitalisedFaction.load() ? "Horde" : queryValue(request.target, "faction"),
                                      priceFactor.load());
        std::unique_lock lock(hold->mutex);
        hold->released.wait_for(lock, testing::patience, [&] { return !hold->held; });
        return response;
    });
    server.on("/v1/history", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response{404, "", {}, 0}; });
    server.on("/forever/eu/realm/normal-horde/items.csv", [this](const LocalHttpServer::Request&) {
        if (!tsmAvailable.load()) return LocalHttpServer::Response{404, "", {}, 0};
        return LocalHttpServer::Response{200, "itemId,marketValue,minBuyout,updatedAt\n2772,2600,2400,2026-12-16T10:00:00Z\n", {}, 0};
    });
}

FakePriceService::~FakePriceService() { releaseItems(); }

void FakePriceService::holdItems() {
    std::lock_guard lock(hold_->mutex);
    hold_->held = true;
}

void FakePriceService::releaseItems() {
    {
        std::lock_guard lock(hold_->mutex);
        hold_->held = false;
    }
    hold_->released.notify_all();
}

int FakePriceService::itemsRequests(const std::string& set) const {
    int count = 0;
    for (const auto& request : server.requests())
        if (request.path == "/v1/items" && queryValue(request.target, "set") == set) ++count;
    return count;
}

}  // namespace hoardwell::apptest
