#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "InventoryCore/Account/AccountData.h"
#include "InventoryCore/Lua/LuaParser.h"
#include "InventoryCore/SavedVariables/SavedVariablesError.h"
#include "Platform/Date.h"

// Finds the game's SavedVariables folders and reads one of them into account data: the
// characters from Syndicator.lua, professions from TradeSkillMaster.lua and own scan and
// vendor prices from Auctionator.lua. Never writes to the game's folders.
namespace hoardwell::SavedVariablesReader {

inline constexpr std::array<std::string_view, 3> watchedFiles{"Syndicator.lua", "Auctionator.lua",
                                                              "TradeSkillMaster.lua"};

// Every "WTF/Account/<account>/SavedVariables" folder holding Syndicator.lua, by game flavor
// and then account name. Unreadable folders contribute nothing.
std::vector<std::filesystem::path> candidateFolders(const std::filesystem::path& root);

// The largest addon file read: far above the tens of MB real SavedVariables reach.
inline constexpr size_t maxAddonFileBytes = size_t{1} << 30;

// Throws SavedVariablesError; a failed read gives nothing at all. Only regular files of at
// most `maxFileBytes` are read: a FIFO, a device, a directory or a larger file is unreadable.
AccountData read(const std::filesystem::path& folder, Date now, size_t maxFileBytes = maxAddonFileBytes);

// The steps of a read, each on a parsed file.
std::vector<CharacterInventory> characters(const LuaFile& syndicator);
std::vector<InventoryRecord> items(std::span<const LuaValue> slots, ItemPlace place);
std::map<std::string, std::vector<Profession>> professions(const LuaFile& tradeSkillMaster);
// Throws CBORError for a price chunk that cannot be decoded.
std::vector<OwnScanPrices> ownScans(const LuaFile& auctionator);
std::map<int64_t, int64_t> vendorPrices(const LuaFile& auctionator);

}  // namespace hoardwell::SavedVariablesReader
