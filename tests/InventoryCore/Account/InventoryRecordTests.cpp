#include <gtest/gtest.h>

#include "InventoryCore/Account/InventoryRecord.h"

using namespace hoardwell;

TEST(InventoryRecord, TradableByPlaceAndBinding) {
    struct Case {
        ItemPlace place;
        std::optional<bool> isBound;
        bool tradable;
    };
    const Case cases[] = {
        {ItemPlace::bags, std::nullopt, false}, {ItemPlace::bags, false, true},  {ItemPlace::bags, true, false},
        {ItemPlace::bank, std::nullopt, false}, {ItemPlace::bank, false, true},  {ItemPlace::mail, true, true},
        {ItemPlace::mail, std::nullopt, true},  {ItemPlace::auctions, true, true},
    };
    for (const Case& c : cases) {
        InventoryRecord record;
        record.place = c.place;
        record.isBound = c.isBound;
        EXPECT_EQ(record.isTradable(), c.tradable) << rawValue(c.place) << " " << c.isBound.value_or(2);
    }
}

TEST(ItemPlace, RawValuesAndLabels) {
    std::vector<std::pair<std::string, std::string>> seen;
    for (ItemPlace place : allItemPlaces) {
        seen.emplace_back(std::string(rawValue(place)), std::string(label(place)));
        EXPECT_EQ(itemPlaceFromRaw(rawValue(place)), place);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"bags", "Bags"}, {"bank", "Bank"}, {"mail", "Mail"}, {"auctions", "Auctions"}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(itemPlaceFromRaw("Bags"), std::nullopt);
    EXPECT_EQ(itemPlaceFromRaw(""), std::nullopt);
}
