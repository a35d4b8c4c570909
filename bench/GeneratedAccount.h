#pragma once

// The large account of the valuation benchmarks: 50 Horde characters on Twisting Nether
// holding 20,000 distinct items, written as Syndicator.lua, Auctionator.lua and
// TradeSkillMaster.lua, with a market, a history and TradeSkillMaster prices to value it by.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "InventoryCore/Account/ItemPlace.h"
#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Market/MarketHistory.h"
#include "InventoryCore/Market/MarketSnapshot.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "Platform/Date.h"
#include "Platform/Files.h"
#include "Platform/Numbers.h"
#include "Platform/UUID.h"

namespace hoardwell::generated {

inline constexpr int characterCount = 50;
inline constexpr int64_t distinctItems = 20000;
inline constexpr int64_t ownItemsPerCharacter = distinctItems / characterCount;  // 400
inline constexpr int sharedRecordsPerCharacter = 100;
inline constexpr int64_t marketRows = 30000;
inline constexpr int64_t tsmItems = 80000;
inline constexpr int64_t historyItems = 10000;
inline constexpr int historyDays = 14;
inline const Date now = Date::fromSeconds(1797422400);

inline ItemPlace placeFor(int64_t n) {
    switch (n % 7) {
        case 0: return ItemPlace::bank;
        case 1: return ItemPlace::mail;
        case 2: return ItemPlace::auctions;
        default: return ItemPlace::bags;
    }
}

// Character c's records: its own 400 items, then 100 taken from the whole range.
inline std::vector<std::pair<int64_t, ItemPlace>> recordsOf(int c) {
    std::vector<std::pair<int64_t, ItemPlace>> records;
    for (int64_t k = 0; k < ownItemsPerCharacter; ++k) {
        const int64_t itemID = 1 + c * ownItemsPerCharacter + k;
        records.emplace_back(itemID, placeFor(itemID));
    }
    for (int k = 0; k < sharedRecordsPerCharacter; ++k) {
        const int64_t itemID = 1 + (c * 37 + k * 191) % distinctItems;
        records.emplace_back(itemID, placeFor(itemID + k));
    }
    return records;
}

inline std::string itemName(int64_t itemID) { return "Item " + integerText(itemID); }

inline MarketSnapshot generatedMarket() {
    MarketSnapshot market;
    market.region = "eu";
    market.set = "twisting-nether";
    market.label = "Twisting Nether";
    market.faction = "horde";
    market.house = 42;
    market.updatedAt = now.adding(-3600);
    market.itemURLTemplate = "https://umbralmarket.com/forever/item/{id}";
    for (int64_t itemID = 1; itemID <= marketRows; ++itemID) {
        MarketRow row;
        row.itemID = itemID;
        row.name = itemName(itemID);
        row.itemClass = itemID % 10;
        row.subclass = itemID % 12;
        if (itemID % 9 != 0) row.minBuyout = 1000 + itemID % 997;
        if (itemID % 4 != 0) row.market = 1100 + itemID % 991;
        row.quantity = itemID % 50;
        row.soldPerDay = static_cast<double>(itemID % 13) / 2;
        market.rows.push_back(std::move(row));
    }
    return market;
}

inline MarketHistory generatedHistory(int64_t itemsWithHistory = historyItems) {
    MarketHistory history;
    history.house = 42;
    for (int d = 0; d < historyDays; ++d) history.days.push_back(now.adding(-86400.0 * (historyDays - d)));
    for (int64_t itemID = 1; itemID <= itemsWithHistory; ++itemID) {
        std::vector<std::optional<HistoryPoint>> entries;
        for (int d = 0; d < historyDays; ++d)
            entries.push_back(HistoryPoint{history.days[static_cast<size_t>(d)], 1000 + (itemID + d) % 300,
                                         1050 + (itemID * d) % 400, std::nullopt, 10});
        history.items[itemID] = std::move(entries);
    }
    return history;
}

inline TSMPrices generatedTSM() {
    TSMPrices prices;
    prices.realm = "twisting-nether";
    prices.region = "eu";
    prices.updatedAt = now.adding(-7200);
    prices.items.reserve(tsmItems);
    for (int64_t itemID = 1; itemID <= tsmItems; ++itemID) {
        TSMItem item;
        if (itemID % 3 == 0) item.marketValue = 1200 + itemID % 777;
        item.minBuyout = 1000 + itemID % 555;
        item.saleRate = static_cast<double>(itemID % 100) / 100;
        item.soldPerDay = static_cast<double>(itemID % 31);
        prices.items.emplace(itemID, item);
    }
    return prices;
}

// The account as Syndicator.lua writes it, one field per line.
inline std::string syndicatorText() {
    std::string text = "SYNDICATOR_DATA = {\n[\"Version\"] = 2,\n[\"Characters\"] = {\n";
    for (int c = 0; c < characterCount; ++c) {
        const std::string name = "Character" + integerText(c);
        text += "[\"" + name + "-TwistingNether\"] = {\n[\"details\"] = {\n[\"character\"] = \"" + name +
                "\",\n[\"realm\"] = \"Twisting Nether\",\n[\"faction\"] = \"Horde\",\n[\"className\"] = \"WARRIOR\",\n},\n";
        text += "[\"money\"] = " + integerText(1000000 - c) + ",\n";
        std::map<ItemPlace, std::string> places;
        for (auto [itemID, place] : recordsOf(c)) {
            std::string& entries = places[place];
            entries += "{\n[\"itemID\"] = " + integerText(itemID) + ",\n[\"itemCount\"] = " +
                     integerText(1 + itemID % 20) + ",\n[\"quality\"] = " + integerText(itemID % 4) +
                     ",\n[\"itemLink\"] = \"|cnIQ1:|Hitem:" + integerText(itemID) + "::::::::60:::::::::|h[" +
                     itemName(itemID) + "]|h|r\",\n[\"iconTexture\"] = 133642,\n";
            if (itemID % 5 != 0) entries += "[\"isBound\"] = false,\n";
            if (place == ItemPlace::mail || place == ItemPlace::auctions)
                entries += "[\"expirationTime\"] = " +
                         integerText(static_cast<int64_t>(now.secondsSince1970) + (itemID % 40 - 10) * 86400) + ",\n";
            entries += "},\n";
        }
        text += "[\"bags\"] = {\n{\n" + places[ItemPlace::bags] + "},\n},\n";
        text += "[\"bank\"] = {\n{\n" + places[ItemPlace::bank] + "},\n},\n";
        text += "[\"mail\"] = {\n" + places[ItemPlace::mail] + "},\n";
        text += "[\"auctions\"] = {\n" + places[ItemPlace::auctions] + "},\n},\n";
    }
    return text + "},\n}\n";
}

inline void appendCBORHead(std::string& out, int major, uint64_t value) {
    const auto type = static_cast<char>(major << 5);
    if (value < 24) {
        out += static_cast<char>(type | static_cast<char>(value));
        return;
    }
    int bytes = value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x100000000 ? 4 : 8;
    out += static_cast<char>(type | static_cast<char>(bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27));
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

inline void appendCBORText(std::string& out, std::string_view text) {
    appendCBORHead(out, 3, text.size());
    out += text;
}

// Own scans for every third item as one CBOR map in a Lua string, and vendor prices for
// every second item, as Auctionator stores them.
inline std::string auctionatorText() {
    std::string cbor;
    const int64_t scanned = (distinctItems + 2) / 3;
    appendCBORHead(cbor, 5, static_cast<uint64_t>(scanned));
    for (int64_t itemID = 1; itemID <= distinctItems; itemID += 3) {
        appendCBORText(cbor, integerText(itemID));
        appendCBORHead(cbor, 5, 2);
        appendCBORText(cbor, "m");
        appendCBORHead(cbor, 0, static_cast<uint64_t>(100 + itemID));
        appendCBORText(cbor, "h");
        appendCBORHead(cbor, 5, 1);
        appendCBORText(cbor, "2540");
        appendCBORHead(cbor, 0, static_cast<uint64_t>(100 + itemID));
    }
    std::string text = "AUCTIONATOR_PRICE_DATABASE = {\n[\"__dbversion\"] = 8,\n[\"Twisting Nether Horde\"] = \"";
    for (unsigned char byte : cbor) {
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += static_cast<char>(byte);
        } else if (byte >= 32 && byte < 127) {
            text += static_cast<char>(byte);
        } else {
            text += '\\';
            text += integerText(byte / 100);
            text += integerText(byte / 10 % 10);
            text += integerText(byte % 10);
        }
    }
    text += "\",\n}\nAUCTIONATOR_VENDOR_PRICE_CACHE = {\n";
    for (int64_t itemID = 1; itemID <= distinctItems; itemID += 2)
        text += "[\"" + integerText(itemID) + "\"] = " + integerText(itemID % 500) + ",\n";
    return text + "}\n";
}

inline std::string tradeSkillMasterText() {
    std::string text = "TradeSkillMasterDB = {\n";
    for (int c = 0; c < characterCount; ++c)
        text += "[\"c@Character" + integerText(c) +
                " - Twisting Nether@internalData@playerProfessions\"] = {\n[\"Blacksmithing\"] = {\n[\"level\"] = " +
                integerText(100 + c) + ",\n[\"maxLevel\"] = 300,\n},\n[\"Tailoring\"] = {\n[\"level\"] = 50,\n"
                "[\"maxLevel\"] = 300,\n},\n},\n";
    return text + "}\n";
}

// The generated SavedVariables folder, removed when the benchmark ends.
struct SavedVariablesFolder {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("hoardwell-bench-" + makeUUID());
    std::filesystem::path folder = root / "SavedVariables";
    size_t bytes = 0;

    SavedVariablesFolder() {
        std::filesystem::create_directories(folder);
        for (auto [name, text] : {std::pair{"Syndicator.lua", syndicatorText()},
                                  std::pair{"Auctionator.lua", auctionatorText()},
                                  std::pair{"TradeSkillMaster.lua", tradeSkillMasterText()}}) {
            writeFileAtomically(folder / name, text);
            bytes += text.size();
        }
    }
    ~SavedVariablesFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

inline const SavedVariablesFolder& savedVariables() {
    static const SavedVariablesFolder generated;
    return generated;
}

// What a valuation of the account takes: the account as read back, its prices and one pin.
struct Inputs {
    AccountData account = SavedVariablesReader::read(savedVariables().folder, now);
    MarketSnapshot market = generatedMarket();
    MarketHistory history = generatedHistory();
    TSMPrices tsm = generatedTSM();
    HouseDetector::Choice choice{"twisting-nether", "Twisting Nether", 42, HouseDetector::Method::realmName()};
    ValuationSettings settings{now.adding(10 * 86400), {{"17", Decision::keep}}, now};
};

inline const Inputs& inputs() {
    static const Inputs shared;
    return shared;
}

}  // namespace hoardwell::generated
