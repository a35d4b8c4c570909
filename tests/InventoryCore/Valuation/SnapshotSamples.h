/*
 * Shared test data. utcDate turns UTC calendar fields into a Date. sampleSnapshot builds one fully
 * filled snapshot, and the model, store, leftover and decoder tests use it as their expected
 * value. Its figures agree with one another, so checks of derived sums and dates hold against it.
 */
#pragma once

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell::testing {

// Hour, minute and second default to zero, so utcDate(2026, 12, 14) is midnight UTC.
inline Date utcDate(long long year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return dateFromCivilUTC(CivilTime{year, month, day, hour, minute, second});
}

// A snapshot with every optional member present somewhere and absent somewhere else.
inline InventorySnapshot sampleSnapshot() {
    InventorySnapshot snapshot;
    snapshot.generatedAt = utcDate(2026, 12, 16, 12, 0, 0);
    snapshot.folder = "/home/player/Games/WTF/Account/PLAYER/SavedVariables";
    snapshot.raidDate = utcDate(2026, 12, 20, 19, 30, 0);
    // Money of 1234567 and 500 sums to the gold the model tests expect. Brakka's tradable value of
    // 98000 equals the ore's value.
    snapshot.characters = {
        CharacterSummary{"Brakka", "Twisting Nether", "Horde", "Warrior", 1234567, 98000,
                         {Profession{"Blacksmithing", 120, 150}, Profession{"Mining", 130, 150}}},
        CharacterSummary{"Lyssa", "Twisting Nether", "Horde", "Mage", 500, 0, {}},
    };

    ValuedItem ore;
    ore.id = "2772";
    ore.key = "2772";
    ore.itemID = 2772;
    ore.name = "Iron Ore";
    ore.quality = 1;
    // A count of 40 matches the two holdings of 20 each.
    ore.count = 40;
    ore.tradable = true;
    // One holding has no expiry date and the mail holding has one, so both forms of expiresAt are
    // written.
    ore.holdings = {Holding{"Brakka", ItemPlace::bags, 20, std::nullopt},
                    Holding{"Lyssa", ItemPlace::mail, 20, utcDate(2026, 12, 30, 8, 15, 0)}};
    ore.unitPrice = 2450;
    ore.priceSource = PriceSource::tradeSkillMaster;
    // A value of 98000 is the count of 40 × the unit price of 2450.
    ore.value = 98000;
    ore.vendorPrice = 150;
    ore.minBuyout = 2400;
    ore.market = 2500;
    ore.supply = 812;
    ore.soldPerDay = 35.25;
    ore.change24h = -0.5;
    ore.average7d = 2300;
    ore.low = 2000;
    ore.high = 2700;
    ore.first = 2100;
    ore.ownScan = 2390;
    ore.ownScanDate = utcDate(2026, 12, 14);
    ore.listAt = 2400;
    ore.itemClass = 7;
    ore.subclass = 7;
    ore.decision = Decision::keep;
    ore.reason = "Brakka uses it for Blacksmithing (120/150).";
    ore.marketURL = "https://umbralmarket.com/forever/item/2772";
    // The second point fills only market, so each optional member of a history point appears both
    // set and unset.
    ore.history = {HistoryPoint{utcDate(2026, 12, 15), 2000, 2100, 2050, 900},
                   HistoryPoint{utcDate(2026, 12, 16), std::nullopt, 2500, std::nullopt, std::nullopt}};
    ore.tradeSkillMaster = TSMItem{2450, 2400, 2440, 2350, 2600, 2550, 0.25, 120.5};

    // The sword leaves most optional members unset, the opposite of the ore. Its id has a "#bound"
    // suffix, so it differs from its key.
    ValuedItem sword;
    sword.id = "gr:15213:1043#bound";
    sword.key = "gr:15213:1043";
    sword.itemID = 15213;
    sword.name = "Mercenary Blade of the Monkey";
    sword.quality = 2;
    sword.count = 1;
    sword.holdings = {Holding{"Brakka", ItemPlace::bank, 1, std::nullopt}};
    // A soulbound item counts once in totals with value 0.
    sword.decision = Decision::soulbound;
    sword.reason = "Soulbound: it cannot be sold on the auction house.";

    snapshot.items = {ore, sword};
    snapshot.warnings = {
        InventoryWarning{"mail-Lyssa", InventoryWarning::Kind::mailExpiring, InventoryWarning::Severity::critical,
                         "Mail for Lyssa starts expiring in 2 days (18 Dec). Take the items out of the mailbox.",
                         utcDate(2026, 12, 18, 20)},
        InventoryWarning{"prices-missing", InventoryWarning::Kind::noPrices, InventoryWarning::Severity::info,
                         "No market prices yet. Values use your own Auctionator scans only.", std::nullopt},
    };
    // The totals agree with the items: keep has 1 item worth 98000 (the ore), and soulbound has 1
    // item worth 0 (the sword).
    snapshot.totals = {DecisionTotal{Decision::sell, 0, 0}, DecisionTotal{Decision::hold, 0, 0},
                       DecisionTotal{Decision::keep, 1, 98000}, DecisionTotal{Decision::vendor, 0, 0},
                       DecisionTotal{Decision::soulbound, 1, 0}};
    snapshot.prices = PriceInfo{"Data by Umbral Market", "eu", "twisting-nether", "Twisting Nether", "horde", 42,
                                utcDate(2026, 12, 16, 11, 0, 0), "Matched your realm name",
                                "https://umbralmarket.com/forever"};
    // TSM's date of 10:00 is earlier than the prices' date of 11:00, so pricesUpdatedAt picks the
    // prices' date for this sample.
    snapshot.tradeSkillMaster = TSMInfo{TSMPrices::Origin::publicFiles, "pvp-horde", "eu",
                                        utcDate(2026, 12, 16, 10, 0, 0), std::nullopt};
    return snapshot;
}

}  // namespace hoardwell::testing
