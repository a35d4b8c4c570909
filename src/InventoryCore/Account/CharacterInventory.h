#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "InventoryCore/Account/InventoryRecord.h"

namespace hoardwell {

struct Profession {
    std::string name;
    int64_t level = 0;
    int64_t maxLevel = 0;

    friend bool operator==(const Profession&, const Profession&) = default;
};

struct CharacterInventory {
    std::string name;
    std::string realm;
    std::string faction;  // as the addon wrote it, e.g. "Horde"
    std::string className;
    int64_t money = 0;  // copper
    std::vector<InventoryRecord> records;
    std::vector<Profession> professions;  // sorted by name

    friend bool operator==(const CharacterInventory&, const CharacterInventory&) = default;
};

}  // namespace hoardwell
