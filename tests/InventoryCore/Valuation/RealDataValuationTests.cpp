#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "InventoryCore/Market/MarketLoader.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/ScopedTimeZone.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Numbers.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::ScopedTimeZone;
using hoardwell::testing::TemporaryFolder;
using hoardwell::testing::utcDate;

// A real player's Syndicator file, priced from a hand-made price cache read with the
// network switched off, valued and written as snapshot.json. Set HOARDWELL_KEEP_SNAPSHOT to
// a file path to keep the written file for reading.
TEST(RealDataValuation, RetailAccountWithCachedPrices) {
    const std::filesystem::path folder = std::filesystem::path(HOARDWELL_REALDATA) / "retail-twistingnether";
    HOARDWELL_GREQUIRE(std::filesystem::exists(folder / "Syndicator.lua"), "no real addon files at " + folder.string());
    ScopedTimeZone zone("UTC");
    const Date now = utcDate(2026, 8, 20, 12);

    const AccountData account = SavedVariablesReader::read(folder, now);
    const MarketClient client(std::filesystem::path(HOARDWELL_FIXTURES) / "valuation" / "realdata-prices", false,
                              "Hoardwell/0 (test)");
    const MarketData market = MarketLoader::load(client, "eu", account, std::nullopt, std::nullopt);
    const ValuationSettings settings{utcDate(2026, 8, 26, 19), {}, now};
    const InventorySnapshot snapshot =
        Valuator::snapshot(account, &market.snapshot, market.history ? &*market.history : nullptr, nullptr,
                           &market.choice, settings);

    TemporaryFolder temporary;
    const auto written = temporary.path / "Hoardwell" / SnapshotStore::fileName;
    SnapshotStore::write(snapshot, written);
    if (const char* keep = std::getenv("HOARDWELL_KEEP_SNAPSHOT")) std::filesystem::copy_file(written, keep,
        std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(SnapshotStore::read(written), snapshot);

    // Ten characters, counted with lua5.4; the richest is Mbuzi of Twisting Nether.
    ASSERT_EQ(snapshot.characters.size(), 10u);
    EXPECT_EQ(snapshot.characters[0].name, "Mbuzi");
    EXPECT_EQ(snapshot.characters[0].money, 1005438380);
    EXPECT_EQ(snapshot.prices->set, "twisting-nether");
    EXPECT_EQ(snapshot.prices->detection, "Matched your realm name");

    // Every record lands in exactly one item, and every item once.
    int64_t recordCopies = 0;
    for (const auto& character : account.characters)
        for (const auto& record : character.records) recordCopies += record.count;
    int64_t itemCopies = 0;
    std::set<std::string> ids;
    for (const auto& item : snapshot.items) {
        itemCopies += item.count;
        EXPECT_TRUE(ids.insert(item.id).second) << item.id;
    }
    EXPECT_EQ(itemCopies, recordCopies);
    int64_t listed = 0;
    for (const auto& total : snapshot.totals) listed += total.count;
    EXPECT_EQ(listed, static_cast<int64_t>(snapshot.items.size()));

    // Durable Flux (729 tradable copies) is priced from the market row.
    const auto flux = std::find_if(snapshot.items.begin(), snapshot.items.end(),
                                   [](const ValuedItem& item) { return item.id == "160298"; });
    ASSERT_NE(flux, snapshot.items.end());
    EXPECT_EQ(flux->count, 729);
    EXPECT_EQ(flux->unitPrice, 1950);
    EXPECT_EQ(flux->priceSource, PriceSource::market);
    EXPECT_EQ(flux->value, 729 * 1950);
    EXPECT_EQ(flux->history.size(), 14u);

    // 47 items carry a crafted-quality icon in their link's name (counted on the file); each
    // reads as its tier, and no name, in memory or written, keeps the game's markup.
    size_t tiered = 0;
    for (const auto& item : SnapshotStore::read(written).items) {
        for (const char* markup : {"|A:", "|T", "|c", "|r", "|a"})
            EXPECT_EQ(item.name.find(markup), std::string::npos) << item.name;
        tiered += item.name.find(" (Tier ") != std::string::npos;
    }
    EXPECT_EQ(tiered, 47u);
    const auto potion = std::find_if(snapshot.items.begin(), snapshot.items.end(),
                                     [](const ValuedItem& item) { return item.itemID == 212264; });
    ASSERT_NE(potion, snapshot.items.end());
    EXPECT_EQ(potion->name, "Tempered Potion (Tier 2)");

    // The one mail (a Hearthstone) runs out on 23 Aug, within three days.
    ASSERT_FALSE(snapshot.warnings.empty());
    EXPECT_EQ(snapshot.warnings[0].kind, InventoryWarning::Kind::mailExpiring);
    EXPECT_EQ(snapshot.warnings[0].severity, InventoryWarning::Severity::critical);
    EXPECT_NE(snapshot.warnings[0].message.find("(23 Aug)"), std::string::npos) << snapshot.warnings[0].message;
}
