#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "InventoryCore/Account/CharacterInventory.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

// Items the player's own characters need to level a profession.
namespace hoardwell::ProfessionUse {

struct Use {
    std::vector<std::string> professions;
    int64_t lowerBound = 0;  // skill levels lowerBound ..< upperBound
    int64_t upperBound = 0;
};

// Item ID to the professions that use it and the skill range in which they do.
const std::unordered_map<int64_t, Use>& items();

// Recipe subclass (item class 9) to the profession that learns it.
const std::map<int64_t, std::string>& recipeProfessions();

// A character's name with one of its professions.
using ProfessionPair = std::pair<std::string, Profession>;

// Why a character of the account should keep the item, or nothing. Reads only the item's
// ID, class, subclass and unit price; the pairs come in account order.
std::optional<std::string> reason(const ValuedItem& item, const std::vector<ProfessionPair>& professions);

}  // namespace hoardwell::ProfessionUse
