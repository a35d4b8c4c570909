#include <gtest/gtest.h>

#include "InventoryCore/Valuation/ProfessionUse.h"

using namespace hoardwell;
using ProfessionUse::ProfessionPair;

namespace {

ValuedItem item(int64_t itemID, std::optional<int64_t> itemClass = std::nullopt,
                std::optional<int64_t> subclass = std::nullopt, std::optional<int64_t> unitPrice = std::nullopt) {
    ValuedItem valued;
    valued.itemID = itemID;
    valued.itemClass = itemClass;
    valued.subclass = subclass;
    valued.unitPrice = unitPrice;
    return valued;
}

}  // namespace

TEST(ProfessionUse, TablesHoldEveryRow) {
    EXPECT_EQ(ProfessionUse::items().size(), 26u);
    EXPECT_EQ(ProfessionUse::recipeProfessions().size(), 9u);
    const auto& ore = ProfessionUse::items().at(2836);
    EXPECT_EQ(ore.professions, std::vector<std::string>{"Blacksmithing"});
    EXPECT_EQ(ore.lowerBound, 65);
    EXPECT_EQ(ore.upperBound, 125);
    const auto& cloth = ProfessionUse::items().at(14047);
    EXPECT_EQ(cloth.professions, (std::vector<std::string>{"First Aid", "Tailoring"}));
    EXPECT_EQ(cloth.lowerBound, 260);
    EXPECT_EQ(cloth.upperBound, 300);
    EXPECT_EQ(ProfessionUse::recipeProfessions().at(7), "First Aid");
}

TEST(ProfessionUse, SkillWindowOpensFortyLevelsEarlyAndClosesAtTheUpperBound) {
    struct Case {
        int64_t itemID;
        int64_t level;
        bool uses;
    };
    const Case cases[] = {
        {2840, 0, true},    {2840, -39, true}, {2840, -40, false}, {2840, 74, true},  {2840, 75, false},
        {2771, 35, true},   {2771, 34, false}, {2771, 124, true},  {2771, 125, false}, {12365, 210, true},
        {12365, 209, false}, {12365, 299, true}, {12365, 300, false},
    };
    for (const auto& c : cases) {
        const std::vector<ProfessionPair> pairs = {{"Brakka", Profession{"Blacksmithing", c.level, 300}}};
        EXPECT_EQ(ProfessionUse::reason(item(c.itemID), pairs).has_value(), c.uses)
            << c.itemID << " at " << c.level;
    }
}

TEST(ProfessionUse, FirstQualifyingPairDecidesAndNamesIt) {
    const std::vector<ProfessionPair> pairs = {
        {"Brakka", Profession{"Blacksmithing", 200, 300}},
        {"Brakka", Profession{"Tailoring", 200, 225}},
        {"Lyssa", Profession{"First Aid", 50, 75}},
        {"Mora", Profession{"Tailoring", 10, 75}},
    };
    EXPECT_EQ(ProfessionUse::reason(item(2589), pairs), "Lyssa uses it for First Aid (50/75).");
    EXPECT_EQ(ProfessionUse::reason(item(2840), pairs), std::nullopt);  // the blacksmith is past it
    // Names are compared exactly.
    EXPECT_EQ(ProfessionUse::reason(item(2589), {{"Ann", Profession{"first aid", 50, 75}}}), std::nullopt);
    EXPECT_EQ(ProfessionUse::reason(item(2589), {}), std::nullopt);
}

TEST(ProfessionUse, CheapRecipesForAProfessionOfTheAccount) {
    const std::vector<ProfessionPair> pairs = {
        {"Brakka", Profession{"Blacksmithing", 200, 300}},
        {"Lyssa", Profession{"Tailoring", 120, 150}},
        {"Mora", Profession{"Tailoring", 1, 75}},
    };
    struct Case {
        ValuedItem valued;
        std::optional<std::string> reason;
    };
    const std::string tailoring = "Tailoring recipe for Lyssa and cheap to keep. Sell it if they already know it.";
    const Case cases[] = {
        {item(50000, 9, 2, 19999), tailoring},
        {item(50000, 9, 2, 20000), std::nullopt},
        {item(50000, 9, 2), tailoring},
        {item(50000, 9, 4, 100), "Blacksmithing recipe for Brakka and cheap to keep. Sell it if they already know it."},
        {item(50000, 9, 1, 100), std::nullopt},  // nobody leatherworks
        {item(50000, 9, 0, 100), std::nullopt},
        {item(50000, 9, 10, 100), std::nullopt},
        {item(50000, 9, std::nullopt, 100), std::nullopt},
        {item(50000, 7, 2, 100), std::nullopt},
        {item(14047, 9, 2, 100), std::nullopt},  // items of the item table never get the recipe text
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfessionUse::reason(c.valued, pairs), c.reason)
            << c.valued.itemID << " class " << c.valued.itemClass.value_or(-1) << " sub "
            << c.valued.subclass.value_or(-1) << " price " << c.valued.unitPrice.value_or(-1);
}
