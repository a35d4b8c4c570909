#include <gtest/gtest.h>

#include "InventoryCore/Account/InventoryRecord.h"
#include "InventoryCore/Account/ItemLink.h"

using namespace hoardwell;

TEST(ItemLink, SuffixAndKeyFollowTheSeventhField) {
    struct Case {
        const char* link;
        std::optional<int64_t> suffix;
        const char* key;
    };
    const Case cases[] = {
        {"|cffa335ee|Hitem:1234:0:0:0:0:0:-19:0|h[Name]|h|r", -19, "gr:1234:-19"},
        {"|cffa335ee|Hitem:1234:0:0:0:0:0:1043:0|h[Name]|h|r", 1043, "gr:1234:1043"},
        {"Hitem:1234:0:0:0:0:0:+7", 7, "gr:1234:7"},
        {"Hitem:1234:0:0:0:0:0:0", std::nullopt, "1234"},
        {"Hitem:1234::::::", std::nullopt, "1234"},
        {"Hitem:1234:0:0", std::nullopt, "1234"},
        {"item:1234:0:0:0:0:0:77", std::nullopt, "1234"},
        {"hitem:1234:0:0:0:0:0:77", std::nullopt, "1234"},
        {"", std::nullopt, "1234"},
        // The field list ends at the first "|", so a suffix after it is not read.
        {"Hitem:1234:0:0:0:0|h:0:77", std::nullopt, "1234"},
        {"Hitem:1234:0:0:0:0:0:7x", std::nullopt, "1234"},
        {"Hitem:1234:0:0:0:0:0:99999999999999999999", std::nullopt, "1234"},
        // Only the first "Hitem:" counts.
        {"Hitem:1:2|Hitem:1234:0:0:0:0:0:5", std::nullopt, "1234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemLink::suffixID(c.link), c.suffix) << c.link;
        InventoryRecord record;
        record.itemID = 1234;
        record.link = c.link;
        EXPECT_EQ(record.auctionKey(), c.key) << c.link;
    }
}

TEST(ItemLink, NameIsBetweenTheBracketMarkers) {
    struct Case {
        const char* link;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"|cffa335ee|Hitem:1234:0:0:0:0:0:-19:0|h[Name]|h|r", "Name"},
        {"|cnIQ4:|Hitem:1:::|h[Blade |A:Professions-ChatIcon-Quality-Tier3:17:17::1|a]|h|r", "Blade (Tier 3)"},
        {"|h[]|h", ""},
        {"|h[Name without end", std::nullopt},
        {"[Name]|h", std::nullopt},
        {"|h[a]|h and |h[b]|h", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemLink::name(c.link), c.name) << c.link;
}

// The name as the game draws it: no escape sequence shows, and a crafted-quality icon reads
// as its tier after the name. The first links are copied from a real retail Syndicator file.
TEST(ItemLink, NameReadsAsThePlayerSeesIt) {
    struct Case {
        const char* link;
        std::string name;
    };
    const Case cases[] = {
        {"|cnIQ1:|Hitem:212264::::::::80:262:::::::::|h[Tempered Potion "
         "|A:Professions-ChatIcon-Quality-Tier2:17:23::1|a]|h|r",
         "Tempered Potion (Tier 2)"},
        {"|cnIQ1:|Hitem:244839::::::::80:262:::::::::|h[Invigorating Healing Potion "
         "|A:Professions-ChatIcon-Quality-Tier3:17:18::1|a]|h|r",
         "Invigorating Healing Potion (Tier 3)"},
        {"|cnIQ1:|Hitem:210930::::::::80:72::::1:38:1:::::|h[Bismuth "
         "|A:Professions-ChatIcon-Quality-Tier1:17:15::1|a]|h|r",
         "Bismuth (Tier 1)"},
        {"|cnIQ1:|Hitem:210931::::::::80:72::::1:38:2:::::|h[Bismuth "
         "|A:Professions-ChatIcon-Quality-Tier2:17:23::1|a]|h|r",
         "Bismuth (Tier 2)"},
        {"|cnIQ3:|Hitem:232937::::::::80:262:::::::::|h[Vantus Rune: Liberation of Undermine "
         "|A:Professions-ChatIcon-Quality-Tier3:17:18::1|a]|h|r",
         "Vantus Rune: Liberation of Undermine (Tier 3)"},
        {"|cnIQ1:|Hitem:188213::::::::60:1467:::::::::|h[Large Green Bag]|h|r", "Large Green Bag"},
        // One escape of each kind.
        {"|Hitem:1|h[|cff1eff00Green|r Thing]|h", "Green Thing"},
        {"|Hitem:1|h[|cnGREEN_FONT_COLOR:Verdant|r Leaf]|h", "Verdant Leaf"},
        {"|Hitem:1|h[|cnIQ3:Rare|r Gem]|h", "Rare Gem"},
        {"|Hitem:1|h[|TInterface\\Icons\\INV_Misc_Gem_01:0|t Gem of Sight]|h", "Gem of Sight"},
        {"|Hitem:1|h[Left |T134400:16|t Right]|h", "Left Right"},
        {"|Hitem:1|h[Star |A:services-icon-goldborder:16:16|a]|h", "Star"},
        {"|Hitem:1|h[Sunfire Silk |A:Professions-ChatIcon-Quality-12-Tier2:20:20|a]|h", "Sunfire Silk (Tier 2)"},
        {"|Hitem:1|h[Ore |A:Professions-Icon-Quality-Tier3-Small:0:0|a]|h", "Ore (Tier 3)"},
        {"|Hitem:1|h[Dust |A:professions-chaticon-quality-tier4:17:17|a]|h", "Dust (Tier 4)"},
        {"|Hitem:1|h[|A:Professions-ChatIcon-Quality-Tier1:17:15::1|a]|h", "(Tier 1)"},
        {"|Hitem:1|h[See |Hspell:133|hFireball|h now]|h", "See Fireball now"},
        {"|Hitem:1|h[Gift from |Kq12|k]|h", "Gift from"},
        {"|Hitem:1|h[|WUnbroken Words|w]|h", "Unbroken Words"},
        {"|Hitem:1|h[Two|nLines]|h", "Two Lines"},
        {"|Hitem:1|h[Bar || Grill]|h", "Bar | Grill"},
        // A "|" that starts no escape, or one that is never ended, stays.
        {"|Hitem:1|h[Odd | Name]|h", "Odd | Name"},
        {"|Hitem:1|h[Pipe|xName]|h", "Pipe|xName"},
        {"|Hitem:1|h[Tail|]|h", "Tail|"},
        {"|Hitem:1|h[|cZZ Not a colour]|h", "|cZZ Not a colour"},
        {"|Hitem:1|h[Icon |Tnever ended]|h", "Icon |Tnever ended"},
        // Without markup the name is kept exactly.
        {"|Hitem:1|h[Linen Cloth]|h", "Linen Cloth"},
        {"|Hitem:1|h[ Spaced  Out ]|h", " Spaced  Out "},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemLink::name(c.link), c.name) << c.link;
    EXPECT_NE(ItemLink::name(cases[2].link), ItemLink::name(cases[3].link));
}
