#include "InventoryCore/Market/MarketClient.h"

#include "InventoryCore/Market/CacheFiles.h"
#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/ServiceHosts.h"
#include "Platform/Files.h"
#include "Platform/Numbers.h"
#include "Platform/WebAddress.h"

namespace hoardwell {

namespace {

std::string appendingPathComponent(std::string base, std::string_view component) {
    if (base.empty() || base.back() != '/') base += '/';
    base += component;
    return base;
}

}  // namespace

MarketClient::MarketClient(std::filesystem::path cacheDirectory, bool allowsNetwork, std::string userAgent)
    : cacheDirectory(std::move(cacheDirectory)),
      allowsNetwork(allowsNetwork),
      userAgent(std::move(userAgent)),
      baseURL(ServiceHosts::marketAPI() + "/api/forever/v1"),
      session(sharedCurlHttpClient()) {}

const std::string& MarketClient::attributionURL() {
    static const std::string address = ServiceHosts::marketSite() + "/forever";
    return address;
}

std::string MarketClient::housesFileName(const std::string& region) {
    return "houses-" + CacheFiles::namePart(region) + ".json";
}

std::string MarketClient::itemsFileName(const std::string& region, const std::string& set,
                                        const std::string& faction) {
    return "items-" + CacheFiles::namePart(region) + "-" + CacheFiles::namePart(set) + "-" +
           CacheFiles::namePart(faction) + ".json";
}

std::string MarketClient::historyFileName(const std::string& region, int64_t house) {
    return "history-" + CacheFiles::namePart(region) + "-" + integerText(house) + ".json";
}

MarketHouses MarketClient::houses(const std::string& region) const {
    return MarketDecoder::houses(load(housesFileName(region), "houses", {{"region", region}}, housesMaxAge));
}

MarketSnapshot MarketClient::snapshot(const std::string& region, const std::string& set,
                                      const std::string& faction) const {
    return MarketDecoder::snapshot(load(itemsFileName(region, set, faction), "items",
                                        {{"faction", faction}, {"region", region}, {"set", set}}, itemsMaxAge));
}

MarketHistory MarketClient::history(const std::string& region, int64_t house) const {
    return MarketDecoder::history(
        load(historyFileName(region, house), "history", {{"house", integerText(house)}, {"region", region}},
             historyMaxAge));
}

std::optional<Date> MarketClient::fetchedAt(const std::string& region, const std::string& set,
                                            const std::string& faction) const {
    return CacheFiles::modificationTime(cacheDirectory / itemsFileName(region, set, faction));
}

std::string MarketClient::load(const std::string& fileName, const std::string& path,
                               const std::map<std::string, std::string>& query, double maxAge) const {
    const std::filesystem::path cacheFile = cacheDirectory / fileName;
    std::optional<std::string> cached = readRegularFileIfPresent(cacheFile, maxBodyBytes);
    if (cached) {
        if (!allowsNetwork) return std::move(*cached);
        auto modified = CacheFiles::modificationTime(cacheFile);
        if (modified && clock().secondsSince(*modified) < maxAge) return std::move(*cached);
    } else if (!allowsNetwork) {
        throw URLError::notConnectedToInternet();
    }

    // The map keeps its names sorted, so the query items go out in ascending order.
    std::string address = appendingPathComponent(baseURL, pathSegment(path));
    char separator = '?';
    for (const auto& [name, value] : query) {
        address += separator;
        address += percentEncoded(name) + "=" + percentEncoded(value);
        separator = '&';
    }
    if (!isWebAddress(address)) throw URLError::badURL();

    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = 30;
    request.maxBodyBytes = maxBodyBytes;
    request.headers = {{"User-Agent", userAgent}, {"Accept", "application/json"}};
    try {
        HttpResponse response = CacheFiles::download(*session, request);
        if (response.status != 200) throw URLError::badServerResponse();
        std::filesystem::create_directories(cacheDirectory);
        CacheFiles::store(cacheFile, response.body);
        return std::move(response.body);
    } catch (const std::exception&) {
        if (cached) return std::move(*cached);
        throw;
    }
}

}  // namespace hoardwell
