#pragma once

// Eight valued items in snapshot order (value, highest first) that tell the table's rules
// apart: two of equal value, a vendor item, two that are not tradable (one a bound copy), a
// pinned one whose id differs from its key, names that sort differently by code point, by
// case and by number, and a count of 1305.

#include <memory>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell::fixture {

inline ValuedItem valued(std::string id, std::string name, Decision decision, int64_t count,
                         std::optional<int64_t> unitPrice, bool tradable = true) {
    ValuedItem item;
    item.key = id.substr(0, id.find_first_of(":#"));
    item.id = std::move(id);
    item.itemID = std::stoll(item.key);
    item.name = std::move(name);
    item.quality = 1;
    item.count = count;
    item.tradable = tradable;
    item.unitPrice = unitPrice;
    item.priceSource = unitPrice ? PriceSource::market : PriceSource::none;
    item.value = tradable && unitPrice ? count * *unitPrice : 0;
    item.decision = decision;
    item.reason = "Steady price over the last week.";
    item.holdings = {Holding{"Aria", ItemPlace::bags, count, std::nullopt}};
    return item;
}

inline std::vector<ValuedItem> items() {
    std::vector<ValuedItem> items;
    items.push_back(valued("1001", "Straße", Decision::sell, 5, 10000));
    items.back().average7d = 8000;
    items.back().quality = 3;
    items.push_back(valued("1002:7", "Frost Lotus", Decision::hold, 2, 15000));
    items.back().overridden = true;
    items.back().reason = "Your choice.";
    items.back().average7d = 20000;
    items.push_back(valued("1003", "item 9", Decision::sell, 3, 8700));
    items.push_back(valued("1004", "Item 10", Decision::keep, 1305, 20));
    items.push_back(valued("1005", "Copper Ore", Decision::sell, 40, 100));
    // The reason and the place mention "item": a filter must not find them there.
    items.back().reason = "Sells like any item.";
    items.back().holdings = {Holding{"Itemsmith", ItemPlace::bank, 40, std::nullopt}};
    items.push_back(valued("1006", "Broken Fang", Decision::vendor, 3, 2));
    items.back().quality = 0;
    items.back().vendorPrice = 25;
    items.push_back(valued("1007", "Heirloom Blade", Decision::soulbound, 1, std::nullopt, false));
    items.push_back(valued("1008#bound", "Vault Key", Decision::soulbound, 1, std::nullopt, false));
    return items;
}

inline std::shared_ptr<const InventorySnapshot> snapshot(std::vector<ValuedItem> list = items()) {
    auto made = std::make_shared<InventorySnapshot>();
    made->generatedAt = Date::fromSeconds(1796083200);
    made->items = std::move(list);
    return made;
}

}  // namespace hoardwell::fixture
