#include <algorithm>

#include "InventoryCore/SavedVariables/AuctionatorScanChunk.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "Platform/Numbers.h"

namespace hoardwell::SavedVariablesReader {

std::vector<OwnScanPrices> ownScans(const LuaFile& auctionator) {
    std::vector<OwnScanPrices> houses;
    const LuaValue* database = auctionator["AUCTIONATOR_PRICE_DATABASE"];
    if (!database || !database->table()) return houses;
    for (const LuaField& field : database->table()->named()) {
        std::string_view houseKey = *field.key.text();
        if (houseKey.starts_with("__")) continue;
        OwnScanPrices house{std::string(houseKey), {}};
        if (std::optional<std::string_view> whole = field.value.bytes()) {
            // Newer Auctionator versions store a house as one CBOR string instead of a table.
            addScanChunk(*whole, house.entries);
        } else if (const LuaTable* table = field.value.table()) {
            const LuaValue* serialized = (*table)["serialized"];
            if (serialized && serialized->boolean() == true) {
                for (const LuaValue& chunk : table->sequence())
                    if (std::optional<std::string_view> bytes = chunk.bytes()) addScanChunk(*bytes, house.entries);
            }
        } else {
            continue;
        }
        houses.push_back(std::move(house));
    }
    std::stable_sort(houses.begin(), houses.end(),
                     [](const OwnScanPrices& a, const OwnScanPrices& b) { return a.houseKey < b.houseKey; });
    return houses;
}

std::map<int64_t, int64_t> vendorPrices(const LuaFile& auctionator) {
    std::map<int64_t, int64_t> prices;
    const LuaValue* cache = auctionator["AUCTIONATOR_VENDOR_PRICE_CACHE"];
    if (!cache || !cache->table()) return prices;
    for (const LuaField& field : cache->table()->named()) {
        std::optional<int64_t> itemID = parseInt64(*field.key.text());
        std::optional<int64_t> price = field.value.integer();
        if (itemID && price) prices[*itemID] = *price;
    }
    return prices;
}

}  // namespace hoardwell::SavedVariablesReader
