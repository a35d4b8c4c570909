/*
 * Finds why one of the account's characters would keep an item for a profession. reason looks the
 * item up first in the material table with its skill ranges, and only for items not in it in the
 * recipe subclass table; both tables are built once on first use.
 */
#include "InventoryCore/Valuation/ProfessionUse.h"

#include <algorithm>

#include "Platform/Numbers.h"

namespace hoardwell::ProfessionUse {

namespace {

constexpr int64_t recipeItemClass = 9;
constexpr int64_t cheapRecipeLimit = 19999;  // copper; just under 2 gold
// A character starts needing an item this many levels before its range opens.
constexpr int64_t levelsAhead = 40;

}  // namespace

const std::unordered_map<int64_t, Use>& items() {
    // C++ initialises a function-local static once, on the first call, even with several threads;
    // each entry gets its own copy of the profession list.
    static const std::unordered_map<int64_t, Use> table = [] {
        const std::vector<std::string> smithing = {"Blacksmithing"};
        const std::vector<std::string> cloth = {"First Aid", "Tailoring"};
        return std::unordered_map<int64_t, Use>{
            {2770, {smithing, 1, 75}},    {2840, {smithing, 1, 75}},    {2835, {smithing, 1, 75}},
            {2771, {smithing, 75, 125}},  {3576, {smithing, 75, 125}},  {2841, {smithing, 75, 125}},
            {2836, {smithing, 65, 125}},  {2772, {smithing, 125, 200}}, {3575, {smithing, 125, 200}},
            {2838, {smithing, 125, 175}}, {3859, {smithing, 150, 200}}, {2776, {smithing, 155, 200}},
            {3577, {smithing, 155, 200}}, {3858, {smithing, 200, 265}}, {3860, {smithing, 200, 265}},
            {7912, {smithing, 175, 250}}, {7911, {smithing, 225, 275}}, {6037, {smithing, 225, 275}},
            {10620, {smithing, 250, 300}}, {12359, {smithing, 250, 300}}, {12365, {smithing, 250, 300}},
            {2589, {cloth, 1, 80}},       {2592, {cloth, 80, 150}},     {4306, {cloth, 150, 210}},
            {4338, {cloth, 210, 260}},    {14047, {cloth, 260, 300}},
        };
    }();
    return table;
}

const std::map<int64_t, std::string>& recipeProfessions() {
    static const std::map<int64_t, std::string> table = {
        {1, "Leatherworking"}, {2, "Tailoring"}, {3, "Engineering"}, {4, "Blacksmithing"}, {5, "Cooking"},
        {6, "Alchemy"},        {7, "First Aid"}, {8, "Enchanting"},  {9, "Fishing"},
    };
    return table;
}

std::optional<std::string> reason(const ValuedItem& item, const std::vector<ProfessionPair>& professions) {
    // An item found in the material table never reaches the recipe test, even when no character
    // matches.
    if (auto found = items().find(item.itemID); found != items().end()) {
        const Use& use = found->second;
        for (const auto& [character, profession] : professions) {
            if (std::find(use.professions.begin(), use.professions.end(), profession.name) == use.professions.end())
                continue;
            // A level qualifies from 40 below the lower bound up to, but not including, the upper
            // bound: for 75..125, level 35 qualifies and 125 does not; for 1..75 any level under
            // 75 does.
            if (profession.level >= use.lowerBound - levelsAhead && profession.level < use.upperBound)
                return character + " uses it for " + profession.name + " (" + integerText(profession.level) + "/" +
                       integerText(profession.maxLevel) + ").";
        }
        return std::nullopt;
    }
    // An item with no class, a class other than 9, or no subclass is not treated as a recipe.
    if (item.itemClass != recipeItemClass || !item.subclass) return std::nullopt;
    auto recipe = recipeProfessions().find(*item.subclass);
    if (recipe == recipeProfessions().end()) return std::nullopt;
    for (const auto& [character, profession] : professions) {
        if (profession.name != recipe->second) continue;
        // The price does not depend on the character, so a price over 19999 copper ends the
        // search; an unknown price counts as cheap.
        if (item.unitPrice && *item.unitPrice > cheapRecipeLimit) return std::nullopt;
        return recipe->second + " recipe for " + character + " and cheap to keep. Sell it if they already know it.";
    }
    return std::nullopt;
}

}  // namespace hoardwell::ProfessionUse
