/*
 * Builds the TradeSkillMaster credit link, realm slugs, and the path of AppData.lua derived from a
 * SavedVariables folder.
 */
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"

#include "InventoryCore/ServiceHosts.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell::TradeSkillMaster {

const std::string& attributionURL() {
    // The function-local static is built once, on the first call, and every later call returns
    // that same string.
    static const std::string address = ServiceHosts::tsmSite();
    return address;
}

std::string realmSlug(std::string_view ruleset, std::string_view faction) {
    return lowercased(ruleset) + "-" + lowercased(faction);
}

std::filesystem::path appDataURL(const std::filesystem::path& savedVariables) {
    std::filesystem::path folder = savedVariables;
    // A trailing separator names the same folder.
    while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    // Climbs from SavedVariables past <account>, Account and WTF. Example:
    // "/g/_retail_/WTF/Account/ME/SavedVariables/" loses its separator, then four parents give
    // "/g/_retail_".
    for (int removed = 0; removed < 4; ++removed) folder = folder.parent_path();
    return folder / "Interface" / "AddOns" / "TradeSkillMaster_AppHelper" / "AppData.lua";
}

}  // namespace hoardwell::TradeSkillMaster
