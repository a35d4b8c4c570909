#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hoardwell::TradeSkillMaster {

inline constexpr std::string_view attribution = "Pricing data from TradeSkillMaster";
// TradeSkillMaster's public web site, the target of the credit link.
const std::string& attributionURL();

// "<ruleset>-<faction>", both in lower case: the realm key of a ruleset's prices.
std::string realmSlug(std::string_view ruleset, std::string_view faction);

// The desktop application's AppData.lua for a SavedVariables folder laid out as
// <flavor>/WTF/Account/<account>/SavedVariables: <flavor>/Interface/AddOns/TradeSkillMaster_AppHelper/AppData.lua.
// Touches no file.
std::filesystem::path appDataURL(const std::filesystem::path& savedVariables);

}  // namespace hoardwell::TradeSkillMaster
