/*
 * Loads TradeSkillMaster prices, first from the desktop application's AppData.lua beside the game
 * and then from the client's public price files. A result from AppData wins outright. Any
 * exception from reading, parsing or the client becomes no result.
 */
#include "InventoryCore/TradeSkillMaster/TSMLoader.h"

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/TradeSkillMaster/AppDataReader.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"
#include "Platform/Files.h"
#include "Platform/UTF8.h"

namespace hoardwell::TSMLoader {

std::optional<TSMPrices> load(const TSMClient& client, const std::filesystem::path& savedVariables,
                              const std::string& region, const std::optional<std::string>& realm,
                              const std::string& faction) {
    try {
        auto text = readRegularFileIfPresent(TradeSkillMaster::appDataURL(savedVariables),
                                             SavedVariablesReader::maxAddonFileBytes);
        // Text that is not valid UTF-8 is never parsed, and loading falls through to the public
        // files.
        if (text && isValidUTF8(*text)) {
            if (auto prices = TradeSkillMaster::parseAppData(*text, realm, faction, region)) return prices;
        }
        // The public files are fetched per realm, so without a realm there is nothing left to try.
        if (!realm) return std::nullopt;
        return client.prices(region, *realm);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace hoardwell::TSMLoader
