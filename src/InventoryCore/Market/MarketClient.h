#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "InventoryCore/Market/CacheFiles.h"
#include "InventoryCore/Market/MarketHistory.h"
#include "InventoryCore/Market/MarketHouses.h"
#include "InventoryCore/Market/MarketSnapshot.h"
#include "Platform/Date.h"
#include "Platform/HttpClient.h"

namespace hoardwell {

// Fetches the price service's documents and keeps each body in a file cache, downloading a
// document again only when its copy has passed its maximum age; a failed download falls
// back to the cached copy, whatever its age.
struct MarketClient {
    std::filesystem::path cacheDirectory;  // created on the first successful download
    bool allowsNetwork = true;             // false: cached copies at any age, no downloads
    std::string userAgent;
    std::string baseURL;  // the service's API root
    std::shared_ptr<const HttpClient> session;
    // The present moment the cached copies' ages are measured from.
    std::function<Date()> clock = Date::now;
    // The largest body taken from the network or the cache.
    uint64_t maxBodyBytes = CacheFiles::maxDocumentBytes;

    MarketClient(std::filesystem::path cacheDirectory, bool allowsNetwork, std::string userAgent);

    static constexpr std::string_view attribution = "Data by Umbral Market";
    static const std::string& attributionURL();
    // The shortest time between two fetches of a house's items the service allows.
    static constexpr double minimumInterval = 3600;

    static constexpr double housesMaxAge = 86400;
    static constexpr double itemsMaxAge = 3600;
    static constexpr double historyMaxAge = 21600;

    MarketHouses houses(const std::string& region) const;
    MarketSnapshot snapshot(const std::string& region, const std::string& set, const std::string& faction) const;
    MarketHistory history(const std::string& region, int64_t house) const;

    // When the cached items document of that house was fetched; nothing without one.
    std::optional<Date> fetchedAt(const std::string& region, const std::string& set,
                                  const std::string& faction) const;

    // The body of `path` with the query, from the cache file `fileName` while it is younger
    // than `maxAge` seconds, else downloaded and cached.
    std::string load(const std::string& fileName, const std::string& path,
                     const std::map<std::string, std::string>& query, double maxAge) const;

    static std::string housesFileName(const std::string& region);
    static std::string itemsFileName(const std::string& region, const std::string& set, const std::string& faction);
    static std::string historyFileName(const std::string& region, int64_t house);
};

}  // namespace hoardwell
