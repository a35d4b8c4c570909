/*
 * Tests Valuator::snapshot by building small AccountData values by hand and checking the
 * InventorySnapshot it returns. The checks cover grouping of records into items, which price
 * source wins, when own scans go stale, history figures, sort order, totals and per-character
 * summaries, price metadata, extreme numbers and market page addresses. The helpers in the
 * anonymous namespace fill every field a test does not vary with fixed values. `value` runs the
 * valuator against the fixed clock `now`, so each test states only the inputs it cares about. No
 * state is shared between tests; each builds its own inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InventoryCore/Account/AuctionatorDay.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Valuation/ScopedTimeZone.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Numbers.h"

using namespace hoardwell;
using hoardwell::testing::ScopedTimeZone;
using hoardwell::testing::utcDate;

namespace {

// Every valuation through settings() runs at this fixed time, so market age, own-scan days and
// history dates are all measured from it rather than from the machine clock.
const Date now = utcDate(2026, 12, 16, 12);
// Seconds in a day; Date::adding takes seconds, as in now.adding(-3600) for a market one hour old.
constexpr double day = 86400;

// Builds one record with quality 1, placed in mail by default and with unknown binding unless
// isBound is given; an empty link means no suffix information.
InventoryRecord stack(int64_t itemID, int64_t count, ItemPlace place = ItemPlace::mail,
                      std::optional<bool> isBound = std::nullopt, std::string name = "Item", std::string link = "") {
    InventoryRecord record;
    record.itemID = itemID;
    record.count = count;
    record.isBound = isBound;
    record.quality = 1;
    record.name = std::move(name);
    record.link = std::move(link);
    record.place = place;
    return record;
}

// A character on a fixed realm, faction and class; only the name, records and money vary between
// tests.
CharacterInventory character(std::string name, std::vector<InventoryRecord> records, int64_t money = 0) {
    CharacterInventory result;
    result.name = std::move(name);
    result.realm = "Twisting Nether";
    result.faction = "Horde";
    result.className = "Warrior";
    result.money = money;
    result.records = std::move(records);
    return result;
}

// Wraps characters in an account read at `now`, with a fixed SavedVariables folder that
// PriceAndTradeSkillMasterInformation expects back in the snapshot.
AccountData account(std::vector<CharacterInventory> characters) {
    AccountData data;
    data.folder = "/wow/WTF/Account/A/SavedVariables";
    data.characters = std::move(characters);
    data.readAt = now;
    return data;
}

// Settings whose third field, the valuation clock, is `now`; OwnScanIsStaleFromSevenDaysOn builds
// its own settings to move that clock.
ValuationSettings settings() { return ValuationSettings{std::nullopt, {}, now}; }

// A null pointer means that price source is absent, which is how tests drop the market, history,
// TSM prices or house choice.
InventorySnapshot value(const AccountData& data, const MarketSnapshot* market = nullptr,
                        const MarketHistory* history = nullptr, const TSMPrices* tsm = nullptr,
                        const HouseDetector::Choice* choice = nullptr) {
    return Valuator::snapshot(data, market, history, tsm, choice, settings());
}

// Linear search by item id; throws so that a missing item fails the test naming the id, instead of
// reading a wrong element.
const ValuedItem& itemWithID(const InventorySnapshot& snapshot, const std::string& id) {
    for (const auto& item : snapshot.items)
        if (item.id == id) return item;
    throw std::runtime_error("no item " + id);
}

// A market for house 42 updated one hour before `now`, young enough to raise no stale warning; the
// template's {id} is replaced by the item ID in each item's marketURL.
MarketSnapshot market(std::vector<MarketRow> rows) {
    MarketSnapshot snapshot;
    snapshot.region = "eu";
    snapshot.set = "twisting-nether";
    snapshot.label = "Twisting Nether";
    snapshot.faction = "horde";
    snapshot.house = 42;
    snapshot.updatedAt = now.adding(-3600);
    snapshot.itemURLTemplate = "https://umbralmarket.com/forever/item/{id}";
    snapshot.rows = std::move(rows);
    return snapshot;
}

// TSM prices from public files, half an hour old.
TSMPrices tsmPrices(std::unordered_map<int64_t, TSMItem> items) {
    TSMPrices prices;
    prices.origin = TSMPrices::Origin::publicFiles;
    prices.realm = "twisting-nether-pvp-horde";
    prices.region = "eu";
    prices.updatedAt = now.adding(-1800);
    prices.items = std::move(items);
    return prices;
}

// Own-scan entries are keyed by item key text, such as "7" or "gr:15213:1043", under the given
// house key.
OwnScanPrices ownScans(std::string house, std::map<std::string, OwnScanPrices::Entry> entries) {
    OwnScanPrices scans;
    scans.houseKey = std::move(house);
    scans.entries = std::move(entries);
    return scans;
}

}  // namespace

// Unknown binding counts as bound for the bag stack but as tradable for the mail and auction
// stacks. So the bound item holds 5 + 1 = 6, and the tradable one holds 3 + 2 + 4 = 9 across both
// characters. Bound items are valued 0 with decision soulbound. Holdings keep first-seen order,
// which puts the auction stack of the second character third.
TEST(Valuator, GroupsRecordsByKeyAndBinding) {
    const AccountData data = account({
        character("Brakka", {stack(2589, 5, ItemPlace::bags), stack(2589, 3, ItemPlace::mail),
                             stack(2589, 2, ItemPlace::bank, false)}),
        character("Lyssa", {stack(2589, 4, ItemPlace::auctions), stack(2589, 1, ItemPlace::bank, true)}),
    });
    const InventorySnapshot snapshot = value(data);
    ASSERT_EQ(snapshot.items.size(), 2u);
    const ValuedItem& bound = itemWithID(snapshot, "2589#bound");
    EXPECT_EQ(bound.key, "2589");
    EXPECT_FALSE(bound.tradable);
    EXPECT_EQ(bound.decision, Decision::soulbound);
    EXPECT_EQ(bound.value, 0);
    EXPECT_EQ(bound.count, 6);
    // Holdings here carry no expiry, so the fourth field is empty.
    EXPECT_EQ(bound.holdings, (std::vector<Holding>{{"Brakka", ItemPlace::bags, 5, std::nullopt},
                                                    {"Lyssa", ItemPlace::bank, 1, std::nullopt}}));
    const ValuedItem& free = itemWithID(snapshot, "2589");
    EXPECT_TRUE(free.tradable);
    EXPECT_EQ(free.count, 9);
    EXPECT_EQ(free.holdings.size(), 3u);
    EXPECT_EQ(free.holdings[2].character, "Lyssa");
}

// Two records share item ID 15213: the one whose link carries 1043 gets its own key
// "gr:15213:1043", and the plain one keeps "15213", giving two items.
TEST(Valuator, RandomSuffixItemsGroupUnderTheirOwnKey) {
    const std::string link = "|cff1eff00|Hitem:15213:0:0:0:0:0:1043:0|h[Blade of the Monkey]|h|r";
    const AccountData data = account({character(
        "Brakka", {stack(15213, 1, ItemPlace::mail, std::nullopt, "Blade of the Monkey", link),
                   stack(15213, 1, ItemPlace::mail, std::nullopt, "Mercenary Blade")})});
    const InventorySnapshot snapshot = value(data);
    ASSERT_EQ(snapshot.items.size(), 2u);
    EXPECT_EQ(itemWithID(snapshot, "gr:15213:1043").key, "gr:15213:1043");
    EXPECT_EQ(itemWithID(snapshot, "15213").itemID, 15213);
}

// Each item finds exactly its own entry, whether the account holds few items beside many
// entries or many items beside few.
TEST(Valuator, OwnScanEntriesMatchTheItemKeyExactly) {
    const std::string link = "|cff1eff00|Hitem:15213:0:0:0:0:0:1043:0|h[Blade of the Monkey]|h|r";
    const AccountData items = account({character(
        "Brakka", {stack(7, 1), stack(15213, 1, ItemPlace::mail, std::nullopt, "Blade of the Monkey", link),
                   stack(15213, 1, ItemPlace::mail, std::nullopt, "Mercenary Blade"), stack(9, 1)})});
    // Every entry has one history point dated today, so each is fresh; the price put in is also
    // the value each lookup should return.
    const int64_t today = AuctionatorDay::day(now);
    auto entry = [today](int64_t price) { return OwnScanPrices::Entry{price, {{today, price}}, {}}; };
    for (int padding : {0, 100}) {
        SCOPED_TRACE(padding);
        // Decoy keys: "009" and "gr:9:5" must not match item 9, and "gr:7" must not match item 7,
        // so an item takes only the entry whose key equals its own key text.
        std::map<std::string, OwnScanPrices::Entry> entries = {
            {"7", entry(70)}, {"gr:15213:1043", entry(1043)}, {"15213", entry(152)},
            {"009", entry(9)}, {"gr:9:5", entry(95)},         {"gr:7", entry(7)}};
        // Padding keys start at 900000, and no item in the account has those IDs.
        for (int n = 0; n < padding; ++n) entries.emplace(integerText(900000 + n), entry(1));
        AccountData data = items;
        data.ownScans = {ownScans("Twisting Nether Horde", std::move(entries))};
        const InventorySnapshot snapshot = value(data);
        EXPECT_EQ(itemWithID(snapshot, "7").ownScan, 70);
        EXPECT_EQ(itemWithID(snapshot, "gr:15213:1043").ownScan, 1043);
        EXPECT_EQ(itemWithID(snapshot, "15213").ownScan, 152);
        // Item 9 gets nothing even though "009" would parse to 9, so keys are compared as text.
        EXPECT_EQ(itemWithID(snapshot, "9").ownScan, std::nullopt);
    }
}

// The bag stack of item 7 has unknown binding and so becomes "7#bound". It still gets vendor price
// 35, because vendor prices are looked up by item ID, not by key. Item 8's price matches no item.
TEST(Valuator, VendorPricesMatchTheItemIDWithFewAndWithManyPrices) {
    const AccountData items = account({character("Brakka", {stack(7, 1), stack(7, 2, ItemPlace::bags), stack(9, 1)})});
    for (int padding : {0, 100}) {
        SCOPED_TRACE(padding);
        AccountData data = items;
        data.vendorPrices = {{7, 35}, {8, 40}};
        for (int n = 0; n < padding; ++n) data.vendorPrices.emplace(900000 + n, 1);
        const InventorySnapshot snapshot = value(data);
        EXPECT_EQ(itemWithID(snapshot, "7").vendorPrice, 35);
        EXPECT_EQ(itemWithID(snapshot, "7#bound").vendorPrice, 35);
        EXPECT_EQ(itemWithID(snapshot, "9").vendorPrice, std::nullopt);
    }
}

// The cases give the order of price sources. A TSM market value above 0 comes first, then a row
// market above 0, then the row buyout. Without a row, or when the row has no buyout, the TSM
// buyout is used. A row buyout of exactly 0 gives no price and no fallback. Own scans price an
// item alongside a row only while fresh. minBuyoutField is the buyout the item reports, whichever
// source supplied it.
TEST(Valuator, PriceSourceOrder) {
    struct Case {
        const char* name;
        std::optional<MarketRow> row;
        std::optional<TSMItem> tsm;
        std::optional<OwnScanPrices::Entry> own;
        std::optional<int64_t> unit;
        PriceSource source;
        std::optional<int64_t> minBuyoutField;
    };
    const int64_t today = AuctionatorDay::day(now);
    // Its first field is empty and its latest history point, one day old, holds 77; the case
    // expects 77 rather than the older 70.
    const OwnScanPrices::Entry fresh{std::nullopt, {{today - 6, 70}, {today - 1, 77}}, {}};
    // The latest point is eight days old, so the entry is stale; its own figure 55 is used only
    // when no market row exists.
    const OwnScanPrices::Entry staleLatest{55, {{today - 8, 60}}, {}};
    // No history at all: undated entries are treated like stale ones, pricing 44 only without a
    // row.
    const OwnScanPrices::Entry noHistory{44, {}, {}};
    const Case cases[] = {
        {"TradeSkillMaster first", MarketRow{.itemID = 7, .minBuyout = 90, .market = 95}, TSMItem{.marketValue = 100},
         std::nullopt, 100, PriceSource::tradeSkillMaster, 90},
        {"row market next", MarketRow{.itemID = 7, .minBuyout = 90, .market = 95}, TSMItem{.marketValue = 0},
         std::nullopt, 95, PriceSource::market, 90},
        {"row buyout next", MarketRow{.itemID = 7, .minBuyout = 90, .market = 0}, std::nullopt, std::nullopt, 90,
         PriceSource::minBuyout, 90},
        {"TradeSkillMaster buyout without a row", std::nullopt, TSMItem{.minBuyout = 80}, std::nullopt, 80,
         PriceSource::minBuyout, 80},
        {"TradeSkillMaster buyout when the row has none", MarketRow{.itemID = 7}, TSMItem{.minBuyout = 80},
         std::nullopt, 80, PriceSource::minBuyout, 80},
        {"a row buyout of 0 does not fall back", MarketRow{.itemID = 7, .minBuyout = 0}, TSMItem{.minBuyout = 500},
         std::nullopt, std::nullopt, PriceSource::none, 0},
        {"fresh own scan takes the latest day", MarketRow{.itemID = 7}, std::nullopt, fresh, 77,
         PriceSource::ownScan, std::nullopt},
        {"stale own scan with a row is no price", MarketRow{.itemID = 7}, std::nullopt, staleLatest, std::nullopt,
         PriceSource::none, std::nullopt},
        {"stale own scan without a row", std::nullopt, std::nullopt, staleLatest, 55, PriceSource::ownScan,
         std::nullopt},
        {"undated own scan with a row", MarketRow{.itemID = 7, .market = 0}, std::nullopt, noHistory, std::nullopt,
         PriceSource::none, std::nullopt},
        {"undated own scan without a row", std::nullopt, std::nullopt, noHistory, 44, PriceSource::ownScan,
         std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, PriceSource::none, std::nullopt},
    };
    // Each case holds a stack of 2, so value is twice the unit price, and 0 when no unit price is
    // found.
    for (const auto& c : cases) {
        AccountData data = account({character("Brakka", {stack(7, 2)})});
        // Own scans are added only for the cases that have an entry; otherwise the account has
        // none.
        if (c.own) data.ownScans = {ownScans("Twisting Nether Horde", {{"7", *c.own}})};
        const MarketSnapshot rows = market(c.row ? std::vector<MarketRow>{*c.row} : std::vector<MarketRow>{});
        const TSMPrices tsm = tsmPrices(c.tsm ? std::unordered_map<int64_t, TSMItem>{{7, *c.tsm}}
                                              : std::unordered_map<int64_t, TSMItem>{});
        const InventorySnapshot snapshot = value(data, &rows, nullptr, &tsm);
        const ValuedItem& item = snapshot.items.at(0);
        EXPECT_EQ(item.unitPrice, c.unit) << c.name;
        EXPECT_EQ(item.priceSource, c.source) << c.name;
        EXPECT_EQ(item.minBuyout, c.minBuyoutField) << c.name;
        EXPECT_EQ(item.value, 2 * c.unit.value_or(0)) << c.name;
    }
}

// Day 2500 is turned into a Date, and the clock is set `age` seconds after it. At seven days minus
// one second the entry still prices the item next to a row, at 64. At exactly seven days it gives
// no price with a row but still 64 without one. The unit is 64, the entry's own figure, not the 60
// of its history point. ownScan and ownScanDate are reported in every case, even though the house
// key differs from the market's label.
TEST(Valuator, OwnScanIsStaleFromSevenDaysOn) {
    const int64_t scanDay = 2500;
    const Date scanDate = AuctionatorDay::date(scanDay);
    struct Case {
        double age;
        bool withRow;
        std::optional<int64_t> unit;
    };
    const Case cases[] = {{7 * day - 1, true, 64}, {7 * day, true, std::nullopt}, {7 * day, false, 64}};
    for (const auto& c : cases) {
        AccountData data = account({character("Brakka", {stack(7, 1)})});
        data.ownScans = {ownScans("Elsewhere Horde", {{"7", OwnScanPrices::Entry{64, {{scanDay, 60}}, {}}}})};
        const MarketSnapshot rows = market(c.withRow ? std::vector<MarketRow>{MarketRow{.itemID = 7}}
                                                     : std::vector<MarketRow>{});
        const InventorySnapshot snapshot = Valuator::snapshot(data, &rows, nullptr, nullptr, nullptr,
                                                              ValuationSettings{std::nullopt, {}, scanDate.adding(c.age)});
        EXPECT_EQ(snapshot.items[0].unitPrice, c.unit) << c.age << " " << c.withRow;
        EXPECT_EQ(snapshot.items[0].ownScan, 64);
        EXPECT_EQ(snapshot.items[0].ownScanDate, scanDate);
    }
}

// With neither market nor TSM prices, own scans decide even when 30 days old, since staleness only
// matters beside a market row. An unpriced item gets decision keep. Both snapshot.prices and
// snapshot.tradeSkillMaster stay empty, and the last warning is "prices-missing".
TEST(Valuator, WithoutAnyPricesOwnScansDecide) {
    ScopedTimeZone zone("UTC");
    const int64_t today = AuctionatorDay::day(now);
    AccountData data = account({character("Brakka", {stack(1, 1), stack(2, 1), stack(3, 1)})});
    data.ownScans = {ownScans("Twisting Nether Horde", {{"1", OwnScanPrices::Entry{100, {{today - 1, 100}}, {}}},
                                                        {"2", OwnScanPrices::Entry{200, {{today - 30, 200}}, {}}}})};
    const InventorySnapshot snapshot = value(data);
    EXPECT_EQ(itemWithID(snapshot, "1").priceSource, PriceSource::ownScan);
    EXPECT_EQ(itemWithID(snapshot, "2").priceSource, PriceSource::ownScan);
    EXPECT_EQ(itemWithID(snapshot, "2").unitPrice, 200);
    const ValuedItem& unpriced = itemWithID(snapshot, "3");
    EXPECT_FALSE(unpriced.unitPrice);
    EXPECT_EQ(unpriced.decision, Decision::keep);
    EXPECT_FALSE(snapshot.prices);
    EXPECT_FALSE(snapshot.tradeSkillMaster);
    ASSERT_FALSE(snapshot.warnings.empty());
    EXPECT_EQ(snapshot.warnings.back().id, "prices-missing");
}

// The suffixed item prices from the suffix row's buyout of 300. It ignores the base row's market
// of 900, the TSM value of 5000 and the history for item 15213, and it carries no history, 7-day
// average or TSM details.
TEST(Valuator, SuffixRowsPriceThemselvesWithoutHistoryOrTradeSkillMaster) {
    const std::string link = "|cff1eff00|Hitem:15213:0:0:0:0:0:1043:0|h[Mercenary Blade of the Monkey]|h|r";
    const AccountData data =
        account({character("Brakka", {stack(15213, 1, ItemPlace::mail, std::nullopt, "Mercenary Blade of the Monkey", link)})});
    const MarketSnapshot rows = market({MarketRow{.itemID = 15213, .market = 900},
                                        MarketRow{.itemID = 15213, .suffix = "of the Monkey", .minBuyout = 300}});
    MarketHistory history;
    history.days = {now.adding(-day)};
    history.items[15213] = {HistoryPoint{now.adding(-day), 1, 2, std::nullopt, std::nullopt}};
    const TSMPrices tsm = tsmPrices({{15213, TSMItem{.marketValue = 5000}}});
    const InventorySnapshot snapshot = value(data, &rows, &history, &tsm);
    const ValuedItem& item = snapshot.items.at(0);
    EXPECT_EQ(item.unitPrice, 300);
    EXPECT_EQ(item.priceSource, PriceSource::minBuyout);
    EXPECT_TRUE(item.history.empty());
    EXPECT_FALSE(item.tradeSkillMaster);
    EXPECT_FALSE(item.average7d);

    // A suffix row with a market price of 0 leaves the item to TradeSkillMaster.
    const MarketSnapshot zero = market({MarketRow{.itemID = 15213, .suffix = "of the Monkey", .minBuyout = 300, .market = 0}});
    // The unit falls to TSM's 5000, yet item.tradeSkillMaster stays empty. This differs from an
    // ordinary row, where a market of 0 falls back to the row buyout.
    const InventorySnapshot fallback = value(data, &zero, &history, &tsm);
    EXPECT_EQ(fallback.items[0].unitPrice, 5000);
    EXPECT_EQ(fallback.items[0].priceSource, PriceSource::tradeSkillMaster);
    EXPECT_FALSE(fallback.items[0].tradeSkillMaster);
}

// The average covers the last seven points that have a market price, truncated. For the first case
// that is (7·6 + 8) / 7 = 50 / 7, giving 7. Low, high and first are taken from all points, so the
// first case gives 1, 50 and the oldest value, 1. With no priced point among the last seven, there
// is no average, but low, high and first remain.
TEST(Valuator, HistoryFigures) {
    struct Case {
        const char* name;
        std::vector<std::optional<int64_t>> markets;  // one point per entry, oldest first
        std::optional<int64_t> average, low, high, first;
    };
    const Case cases[] = {
        {"last seven of ten", {1, 50, 3, 7, 7, 7, 7, 7, 7, 8}, 7, 1, 50, 1},
        {"only the last of seven has a price",
         {100, 100, 100, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 9},
         9, 9, 100, 100},
        {"none of the last seven", {5, 6, 7, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt},
         std::nullopt, 5, 7, 5},
        {"truncating mean", {1, 2}, 1, 1, 2, 1},
        {"no points", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"sum beyond 64 bits", {INT64_MAX, INT64_MAX}, INT64_MAX / 2, INT64_MAX, INT64_MAX, INT64_MAX},
    };
    for (const auto& c : cases) {
        MarketHistory history;
        std::vector<std::optional<HistoryPoint>> slots;
        for (size_t i = 0; i < c.markets.size(); ++i) {
            // Entry i is dated (size − i) days before `now`, so the newest point is one day old
            // and the oldest is `size` days old.
            const Date date = now.adding(-day * static_cast<double>(c.markets.size() - i));
            history.days.push_back(date);
            HistoryPoint point{date, 1, c.markets[i], std::nullopt, std::nullopt};
            slots.push_back(point);
        }
        // Slots line up with history.days by index, one per day.
        history.items[7] = slots;
        const AccountData data = account({character("Brakka", {stack(7, 1)})});
        const InventorySnapshot snapshot = value(data, nullptr, &history);
        const ValuedItem& item = snapshot.items.at(0);
        EXPECT_EQ(item.average7d, c.average) << c.name;
        EXPECT_EQ(item.low, c.low) << c.name;
        EXPECT_EQ(item.high, c.high) << c.name;
        EXPECT_EQ(item.first, c.first) << c.name;
        // History keeps every point, including those without a market price.
        EXPECT_EQ(item.history.size(), c.markets.size()) << c.name;
    }
}

TEST(Valuator, OrderKeepsTiesAsFirstSeen) {
    // More than sixteen equal items: an unstable sort reorders these.
    std::vector<InventoryRecord> records;
    // Forty unpriced items with IDs 999 down to 960 compare equal, so they must come out in record
    // order.
    for (int64_t id = 1; id <= 40; ++id) records.push_back(stack(1000 - id, 1));
    records.push_back(stack(5000, 1));  // priced and therefore first
    records.push_back(stack(6000, 1));  // the vendor price breaks the tie
    AccountData data = account({character("Brakka", records)});
    data.vendorPrices = {{6000, 3}};
    const MarketSnapshot rows = market({MarketRow{.itemID = 5000, .market = 10}});
    const InventorySnapshot snapshot = value(data, &rows);
    ASSERT_EQ(snapshot.items.size(), 42u);
    EXPECT_EQ(snapshot.items[0].itemID, 5000);
    EXPECT_EQ(snapshot.items[1].itemID, 6000);
    // Positions 2 to 41 hold the tied items in their insertion order, after the priced item and
    // the vendor item.
    for (int64_t id = 1; id <= 40; ++id) EXPECT_EQ(snapshot.items[static_cast<size_t>(id) + 1].itemID, 1000 - id);
}

// Item 1 merges to 3 units at 1000, one sell item worth 3000. Item 2 goes to vendor because 95 of
// 100. Item 9 has only a vendor price, so vendor totals 3·95 + 4·1 = 289. Item 3 is a bag stack of
// unknown binding, so soulbound. Item 4 has no price, so keep. Totals list every decision in a
// fixed order with item count and value, including hold at zero.
TEST(Valuator, TotalsAndCharacterSummaries) {
    AccountData data = account({
        character("Brakka", {stack(1, 2), stack(2, 3), stack(3, 1, ItemPlace::bags), stack(4, 1)}, 5000),
        character("Lyssa", {stack(1, 1), stack(9, 4)}, 70),
    });
    // Professions are copied unchanged into that character's summary.
    data.characters[0].professions = {Profession{"Mining", 10, 75}};
    data.vendorPrices = {{2, 95}, {9, 1}};
    const MarketSnapshot rows = market({MarketRow{.itemID = 1, .market = 1000}, MarketRow{.itemID = 2, .market = 100},
                                        MarketRow{.itemID = 3, .market = 50}});
    const InventorySnapshot snapshot = value(data, &rows);
    // Item 2 goes to vendor (95 of 100) and counts at its vendor price there.
    EXPECT_EQ(snapshot.totals, (std::vector<DecisionTotal>{{Decision::sell, 1, 3000},
                                                           {Decision::hold, 0, 0},
                                                           {Decision::keep, 1, 0},
                                                           {Decision::vendor, 2, 3 * 95 + 4 * 1},
                                                           {Decision::soulbound, 1, 0}}));
    ASSERT_EQ(snapshot.characters.size(), 2u);
    // Tradable value uses market prices even for the vendor item, 2·1000 + 3·100 = 2300, and
    // leaves out the bound item 3. The second character's 1000 comes from item 1 alone, since item
    // 9 has no market price.
    EXPECT_EQ(snapshot.characters[0], (CharacterSummary{"Brakka", "Twisting Nether", "Horde", "Warrior", 5000,
                                                         2 * 1000 + 3 * 100, {Profession{"Mining", 10, 75}}}));
    EXPECT_EQ(snapshot.characters[1].tradableValue, 1000);
    // gold() adds the money of all characters: 5000 + 70.
    EXPECT_EQ(snapshot.gold(), 5070);
}

TEST(Valuator, PriceAndTradeSkillMasterInformation) {
    const AccountData data = account({character("Brakka", {stack(7, 1)})});
    const MarketSnapshot rows = market({MarketRow{.itemID = 7, .market = 10}});
    TSMPrices tsm = tsmPrices({});
    tsm.updatedAt = now.adding(-30000);
    tsm.regionUpdatedAt = now.adding(-40000);
    // A house chosen by matching own scans, with a typical difference of 0.05 over 120 items; the
    // detection text shows these as "120 items" and "5%".
    const HouseDetector::Choice choice{"twisting-nether", "Twisting Nether", 42,
                                       HouseDetector::Method::ownScans(0.05, 120)};
    const InventorySnapshot snapshot = value(data, &rows, nullptr, &tsm, &choice);
    ASSERT_TRUE(snapshot.prices);
    // PriceInfo copies region, set, label, faction, house and update time from the market. It adds
    // an attribution text and link, and describes the house choice.
    EXPECT_EQ(*snapshot.prices, (PriceInfo{"Data by Umbral Market", "eu", "twisting-nether", "Twisting Nether",
                                           "horde", 42, now.adding(-3600),
                                           "Matched your own scans (120 items, typical difference 5%)",
                                           MarketClient::attributionURL()}));
    // TSMInfo copies origin, realm, region and both update times from the TSM prices.
    EXPECT_EQ(*snapshot.tradeSkillMaster, (TSMInfo{TSMPrices::Origin::publicFiles, "twisting-nether-pvp-horde", "eu",
                                                   now.adding(-30000), now.adding(-40000)}));
    EXPECT_EQ(snapshot.items[0].marketURL, "https://umbralmarket.com/forever/item/7");
    EXPECT_EQ(snapshot.generatedAt, now);
    EXPECT_EQ(snapshot.folder, "/wow/WTF/Account/A/SavedVariables");
    // The market is an hour old: no stale warning.
    EXPECT_TRUE(snapshot.warnings.empty());

    // Without a house choice the detection text is "Unknown".
    const InventorySnapshot unknown = value(data, &rows);
    EXPECT_EQ(unknown.prices->detection, "Unknown");
}

// Figures that overflow or are not finite must not stop the valuation. Two stacks of INT64_MAX
// merge to INT64_MAX, and a count of −5 at INT64_MAX is valued INT64_MIN, so sums and products
// stop at the int64 limits. Infinite or NaN rates, changes and expiry dates come out empty instead
// of being carried into the snapshot.
TEST(Valuator, ExtremeFiguresNeverStopTheValuation) {
    AccountData data = account({character("Brakka", {stack(1, INT64_MAX), stack(1, INT64_MAX), stack(2, 3)}),
                                character("Lyssa", {stack(3, -5)})});
    data.vendorPrices = {{2, INT64_MAX}};
    // records[2] is the stack of item 2, so the NaN expiry is checked on item 2's first holding.
    data.characters[0].records[2].expiresAt = Date{std::numeric_limits<double>::quiet_NaN()};
    const MarketSnapshot rows = market({
        MarketRow{.itemID = 1, .market = INT64_MAX, .soldPerDay = std::numeric_limits<double>::infinity()},
        MarketRow{.itemID = 2, .market = 1, .change24h = std::numeric_limits<double>::quiet_NaN()},
        MarketRow{.itemID = 3, .market = INT64_MAX},
    });
    const TSMPrices tsm = tsmPrices({{1, TSMItem{.saleRate = std::numeric_limits<double>::quiet_NaN(),
                                                 .soldPerDay = -std::numeric_limits<double>::infinity()}}});
    const InventorySnapshot snapshot = value(data, &rows, nullptr, &tsm);
    const ValuedItem& huge = itemWithID(snapshot, "1");
    EXPECT_EQ(huge.count, INT64_MAX);
    EXPECT_EQ(huge.value, INT64_MAX);
    EXPECT_FALSE(huge.soldPerDay);
    EXPECT_FALSE(huge.tradeSkillMaster->saleRate);
    EXPECT_FALSE(huge.tradeSkillMaster->soldPerDay);
    EXPECT_FALSE(itemWithID(snapshot, "2").change24h);
    EXPECT_FALSE(itemWithID(snapshot, "2").holdings[0].expiresAt);
    EXPECT_EQ(itemWithID(snapshot, "3").value, INT64_MIN);
    // Item 2 goes to vendor since its vendor price exceeds its market of 1; 3 × INT64_MAX stops at
    // INT64_MAX.
    EXPECT_EQ(snapshot.total(Decision::vendor).value, INT64_MAX);
    EXPECT_EQ(snapshot.characters[0].tradableValue, INT64_MAX);
    EXPECT_EQ(snapshot.characters[1].tradableValue, INT64_MIN);
}

// The templates include odd ones: several placeholders, the placeholder in the host or port, other
// schemes, no placeholder, and empty text. The test only requires each item's marketURL to equal
// what MarketSnapshot::itemURL gives for the same ID.
TEST(Valuator, MarketPageAddressesMatchTheSnapshotsOwn) {
    const char* templates[] = {
        "https://umbralmarket.com/forever/item/{id}",
        "https://umbralmarket.com/item?id={id}&again={id}",
        "https://umbralmarket.com/#{id}",
        "https://{id}.umbralmarket.com/item",
        "https://umbralmarket.com:{id}/item",
        "ftp://umbralmarket.com/item/{id}",
        "javascript:alert({id})",
        "not an address {id}",
        "https://umbralmarket.com/no-placeholder",
        "",
    };
    // IDs of different lengths, so replacing the placeholder is checked for short and long
    // numbers.
    const int64_t itemIDs[] = {7, 70000, 123456789};
    for (const char* text : templates) {
        MarketSnapshot rows = market({});
        rows.itemURLTemplate = text;
        std::vector<InventoryRecord> records;
        for (int64_t itemID : itemIDs) records.push_back(stack(itemID, 1));
        const InventorySnapshot snapshot = value(account({character("Brakka", records)}), &rows);
        for (const auto& item : snapshot.items)
            EXPECT_EQ(item.marketURL, rows.itemURL(item.itemID)) << text << " " << item.itemID;
    }
}
