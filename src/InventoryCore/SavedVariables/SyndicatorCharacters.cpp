#include <algorithm>
#include <cmath>

#include "InventoryCore/Account/ItemLink.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "Platform/Numbers.h"

namespace hoardwell::SavedVariablesReader {

namespace {

const LuaTable* tableAt(const LuaTable& table, std::string_view key) {
    const LuaValue* value = table[key];
    return value ? value->table() : nullptr;
}

std::optional<std::string> textAt(const LuaTable& table, std::string_view key) {
    const LuaValue* value = table[key];
    return value ? value->text() : std::nullopt;
}

std::optional<int64_t> integerAt(const LuaTable& table, std::string_view key) {
    const LuaValue* value = table[key];
    return value ? value->integer() : std::nullopt;
}

std::vector<LuaValue> sequenceOf(const LuaValue* value) {
    if (!value || !value->table()) return {};
    return value->table()->sequence();
}

void appendContainers(std::vector<InventoryRecord>& records, const LuaTable& entry, std::string_view key,
                      ItemPlace place) {
    for (const LuaValue& container : sequenceOf(entry[key])) {
        std::vector<InventoryRecord> found = items(sequenceOf(&container), place);
        records.insert(records.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
}

std::optional<CharacterInventory> character(const LuaValue& value) {
    const LuaTable* entry = value.table();
    if (!entry) return std::nullopt;
    const LuaTable* details = tableAt(*entry, "details");
    if (!details) return std::nullopt;
    std::optional<std::string> name = textAt(*details, "character");
    if (!name) return std::nullopt;

    CharacterInventory result;
    result.name = std::move(*name);
    result.realm = textAt(*details, "realm").value_or("");
    result.faction = textAt(*details, "faction").value_or("");
    result.className = textAt(*details, "className").value_or("");
    result.money = integerAt(*entry, "money").value_or(0);

    appendContainers(result.records, *entry, "bags", ItemPlace::bags);
    appendContainers(result.records, *entry, "bank", ItemPlace::bank);
    for (const LuaValue& tab : sequenceOf((*entry)["bankTabs"])) {
        if (!tab.table()) continue;
        std::vector<InventoryRecord> found = items(sequenceOf((*tab.table())["slots"]), ItemPlace::bank);
        result.records.insert(result.records.end(), std::make_move_iterator(found.begin()),
                              std::make_move_iterator(found.end()));
    }
    for (auto [key, place] : {std::pair{"mail", ItemPlace::mail}, std::pair{"auctions", ItemPlace::auctions}}) {
        std::vector<InventoryRecord> found = items(sequenceOf((*entry)[key]), place);
        result.records.insert(result.records.end(), std::make_move_iterator(found.begin()),
                              std::make_move_iterator(found.end()));
    }
    return result;
}

}  // namespace

std::vector<CharacterInventory> characters(const LuaFile& syndicator) {
    std::vector<CharacterInventory> result;
    const LuaValue* data = syndicator["SYNDICATOR_DATA"];
    if (!data || !data->table()) return result;
    const LuaTable* entries = tableAt(*data->table(), "Characters");
    if (!entries) return result;
    for (const LuaField& field : entries->named())
        if (std::optional<CharacterInventory> found = character(field.value)) result.push_back(std::move(*found));
    std::stable_sort(result.begin(), result.end(),
                     [](const CharacterInventory& a, const CharacterInventory& b) { return a.money > b.money; });
    return result;
}

std::vector<InventoryRecord> items(std::span<const LuaValue> slots, ItemPlace place) {
    std::vector<InventoryRecord> records;
    for (const LuaValue& slot : slots) {
        const LuaTable* table = slot.table();
        if (!table) continue;
        std::optional<int64_t> itemID = integerAt(*table, "itemID");
        std::optional<int64_t> count = integerAt(*table, "itemCount");
        if (!itemID || !count) continue;

        InventoryRecord record;
        record.itemID = *itemID;
        record.count = *count;
        record.link = textAt(*table, "itemLink").value_or("");
        if (const LuaValue* bound = (*table)["isBound"]) record.isBound = bound->boolean();
        record.quality = integerAt(*table, "quality").value_or(1);
        record.name = ItemLink::name(record.link).value_or("Item " + integerText(*itemID));
        record.place = place;
        if (const LuaValue* expiry = (*table)["expirationTime"]) {
            // A moment that is not finite could not be shown or stored; it counts as missing.
            std::optional<double> seconds = expiry->number();
            if (seconds && std::isfinite(*seconds)) record.expiresAt = Date::fromSeconds(*seconds);
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace hoardwell::SavedVariablesReader
