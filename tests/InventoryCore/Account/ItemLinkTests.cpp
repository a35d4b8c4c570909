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
        {"|cnIQ4:|Hitem:1:::|h[Blade |A:Professions-ChatIcon-Quality-Tier3:17:17::1|a]|h|r",
         "Blade |A:Professions-ChatIcon-Quality-Tier3:17:17::1|a"},
        {"|h[]|h", ""},
        {"|h[Name without end", std::nullopt},
        {"[Name]|h", std::nullopt},
        {"|h[a]|h and |h[b]|h", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemLink::name(c.link), c.name) << c.link;
}
