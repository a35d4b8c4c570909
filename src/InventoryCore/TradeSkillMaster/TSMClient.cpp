#include "InventoryCore/TradeSkillMaster/TSMClient.h"

#include "InventoryCore/Market/CacheFiles.h"
#include "InventoryCore/ServiceHosts.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"
#include "Platform/Files.h"
#include "Platform/UTF8.h"
#include "Platform/UnicodeCase.h"
#include "Platform/WebAddress.h"

namespace hoardwell {

namespace {

// The stored entity tag, when it can be sent back as a header value.
std::optional<std::string> storedEntityTag(const std::filesystem::path& file) {
    // Far longer than any entity tag a server sends.
    constexpr size_t maxTagBytes = 64 << 10;
    auto text = readRegularFileIfPresent(file, maxTagBytes);
    if (!text || !isValidUTF8(*text)) return std::nullopt;
    if (text->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return std::nullopt;
    return text;
}

}  // namespace

TSMClient::TSMClient(std::filesystem::path cacheDirectory, bool allowsNetwork, std::string userAgent)
    : cacheDirectory(std::move(cacheDirectory)),
      allowsNetwork(allowsNetwork),
      userAgent(std::move(userAgent)),
      baseURL(ServiceHosts::tsmPrices() + "/forever"),
      session(sharedCurlHttpClient()) {}

TSMPrices TSMClient::prices(const std::string& region, const std::string& realm) const {
    const std::string r = lowercased(region);
    const std::string realmBody =
        load("tsm-" + CacheFiles::namePart(r) + "-" + CacheFiles::namePart(realm) + ".csv",
             pathSegment(r) + "/realm/" + pathSegment(realm) + "/items.csv", realmMaxAge);
    std::optional<std::string> regionBody;
    try {
        regionBody = load("tsm-" + CacheFiles::namePart(r) + "-region.csv", pathSegment(r) + "/region/items.csv",
                          regionMaxAge);
    } catch (const std::exception&) {
        regionBody.reset();
    }
    std::optional<std::string_view> regionBytes;
    if (regionBody) regionBytes = *regionBody;
    return TradeSkillMaster::parsePublicFiles(realmBody, regionBytes, realm, r);
}

std::string TSMClient::load(const std::string& fileName, const std::string& path, double maxAge) const {
    const std::filesystem::path cacheFile = cacheDirectory / fileName;
    std::filesystem::path tagFile = cacheFile;
    tagFile += ".etag";
    std::optional<std::string> cached = readRegularFileIfPresent(cacheFile, maxBodyBytes);
    if (cached) {
        if (!allowsNetwork) return std::move(*cached);
        auto modified = CacheFiles::modificationTime(cacheFile);
        if (modified && clock().secondsSince(*modified) < maxAge) return std::move(*cached);
    } else if (!allowsNetwork) {
        throw URLError::notConnectedToInternet();
    }

    std::string address = baseURL;
    if (address.empty() || address.back() != '/') address += '/';
    address += path;
    if (!isWebAddress(address)) throw URLError::badURL();

    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = 30;
    request.maxBodyBytes = maxBodyBytes;
    request.headers = {{"User-Agent", userAgent}};
    if (cached) {
        if (auto tag = storedEntityTag(tagFile)) request.headers.emplace_back("If-None-Match", *tag);
    }
    try {
        HttpResponse response = CacheFiles::download(*session, request);
        if (response.status == 304 && cached) {
            CacheFiles::setModificationTime(cacheFile, clock());
            return std::move(*cached);
        }
        if (response.status != 200) throw URLError::badServerResponse();
        std::filesystem::create_directories(cacheDirectory);
        CacheFiles::store(cacheFile, response.body);
        if (response.etag) {
            try {
                CacheFiles::store(tagFile, *response.etag);
            } catch (const std::exception&) {
                // Without a stored tag the next expired copy is simply downloaded whole.
            }
        }
        return std::move(response.body);
    } catch (const std::exception&) {
        if (cached) return std::move(*cached);
        throw;
    }
}

}  // namespace hoardwell
