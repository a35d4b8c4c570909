#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "InventoryCore/TradeSkillMaster/TSMClient.h"
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"

namespace hoardwell::TSMLoader {

// The desktop application's AppData.lua beside the game when it holds the realm's prices,
// otherwise, with a realm slug, the public price files; nothing when neither gives prices.
// Never throws.
std::optional<TSMPrices> load(const TSMClient& client, const std::filesystem::path& savedVariables,
                              const std::string& region, const std::optional<std::string>& realm,
                              const std::string& faction);

}  // namespace hoardwell::TSMLoader
