#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "InventoryCore/Market/CacheFiles.h"
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "Platform/Date.h"
#include "Platform/HttpClient.h"

namespace hoardwell {

// Fetches TradeSkillMaster's public CSV price files into the price cache, revalidating an
// expired copy with the entity tag stored beside it (".etag"); a failed download falls back
// to the cached copy, whatever its age.
struct TSMClient {
    std::filesystem::path cacheDirectory;  // created on the first successful download
    bool allowsNetwork = true;             // false: cached copies at any age, no downloads
    std::string userAgent;
    std::string baseURL;  // root of the public price files
    std::shared_ptr<const HttpClient> session;
    // The present moment the cached copies' ages are measured from.
    std::function<Date()> clock = Date::now;
    // The largest body taken from the network or the cache.
    uint64_t maxBodyBytes = CacheFiles::maxDocumentBytes;

    TSMClient(std::filesystem::path cacheDirectory, bool allowsNetwork, std::string userAgent);

    static constexpr double realmMaxAge = 3600;
    static constexpr double regionMaxAge = 21600;

    // The realm file is required; a region file that does not load counts as missing.
    TSMPrices prices(const std::string& region, const std::string& realm) const;

    // The body of `path` below the base address, from the cache file `fileName` while it is
    // younger than `maxAge` seconds, else downloaded (or confirmed unchanged) and cached.
    std::string load(const std::string& fileName, const std::string& path, double maxAge) const;
};

}  // namespace hoardwell
