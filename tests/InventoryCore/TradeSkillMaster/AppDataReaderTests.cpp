/*
 * Tests the reader of the desktop application's AppData text. `base32` turns case-insensitive
 * digits 0–9 and a–v into integers, and `appDataBlock` splits one `LoadData` line into its tag,
 * key, time, field names and rows. `parseAppData` then keeps the blocks whose key belongs to the
 * chosen realm or to the region and merges their figures into one `TSMPrices` per item ID. The
 * helpers build lines in the shape the reader expects. The tests check realm choice, which tags
 * date the prices, how figures are merged, and how lines past the reader's budgets are skipped.
 */
#include <gtest/gtest.h>

#include "InventoryCore/TradeSkillMaster/AppDataReader.h"
#include "Platform/Numbers.h"
#include "TestSupport/Crafted.h"

using namespace hoardwell;
using namespace hoardwell::TradeSkillMaster;
using hoardwell::testing::repeated;

namespace {

// One data call as the desktop application writes it; `rows` like {"i:1",a},{"i:2",b}.
std::string dataLine(const std::string& tag, const std::string& key, const std::string& time,
                     const std::string& fields, const std::string& rows) {
    // The rows go between `data={` and `}`. The text after `--` is a Lua comment that repeats tag,
    // key and time, so a reader that stops at the closing `]])` never depends on it.
    return "select(2, ...).LoadData(\"" + tag + "\",\"" + key + "\",[[return {downloadTime=" + time + ",fields={" +
           fields + "},data={" + rows + "}}]]) --<" + tag + "," + key + "," + time + ">\n";
}

// By default the block holds one row for item 12345: minBuyout "a" (10 in base 32), numAuctions 1
// and marketValueRecent "b" (11).
std::string realmData(const std::string& key, const std::string& time = "100",
                      const std::string& rows = R"({"i:12345",a,1,b})") {
    // The field order fixes what each row position means: the second value is minBuyout and the
    // fourth is marketValueRecent, which later tests rely on when they pick digits.
    return dataLine("AUCTIONDB_NON_COMMODITY_DATA", key, time, R"("itemString","minBuyout","numAuctions","marketValueRecent")",
                    rows);
}

// "itemString","marketValue" and then filler names up to `count` names in all.
std::string namesUpTo(size_t count) { return R"("itemString","marketValue")" + repeated(R"(,"x")", count - 2); }

}  // namespace

// Both cases of the letters count, and anything outside 0–9 and a–v gives nothing, including an
// empty text, a sign, a point or a space. Values past INT64_MAX also give nothing.
TEST(TradeSkillMasterBase32, ReadsDigitsAndLettersUpToV) {
    struct Case {
        std::string text;
        std::optional<int64_t> expected;
    };
    // "vv" is 31·32+31 = 1023. "7vvvvvvvvvvvv" is 3 bits of 7 plus 12·5 bits of v, which makes 63
    // one-bits and so INT64_MAX. "8000000000000" needs a 64th bit and fails.
    const Case cases[] = {
        {"0", 0}, {"g", 16}, {"G", 16}, {"10", 32}, {"V", 31}, {"vv", 1023}, {"7vvvvvvvvvvvv", INT64_MAX},
        {"", std::nullopt}, {"-1", std::nullopt}, {"W", std::nullopt}, {"z", std::nullopt}, {"1.5", std::nullopt},
        {" 1", std::nullopt}, {"8000000000000", std::nullopt}, {"vvvvvvvvvvvvvvvvvvvv", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(base32(c.text), c.expected) << c.text;
}

TEST(TradeSkillMasterAppDataBlock, ReadsTheCall) {
    // The block's values are slices of the line, so the line outlives it.
    const std::string line = dataLine("AUCTIONDB_REGION_SALE", "Forever-EU", "1700000000", R"("itemString","a","b","a")",
                                      R"({"i:1",x,y,z},{"i:2",p},{},{"i:3",q,r,s,t})");
    // The line stays alive for the whole test because the block's tag, key and values are slices
    // of it.
    auto block = appDataBlock(line);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->tag, "AUCTIONDB_REGION_SALE");
    EXPECT_EQ(block->key, "Forever-EU");
    EXPECT_EQ(block->time, Date::fromSeconds(1700000000));
    EXPECT_EQ(block->fields, (std::vector<std::string>{"itemString", "a", "b", "a"}));
    ASSERT_EQ(block->rowCount(), 4u);
    // Values come back as raw text, so a quoted item string keeps its quotes.
    EXPECT_EQ(block->value(0, "itemString"), "\"i:1\"");
    // "a" is listed at positions 1 and 3. Row 0 has values at both, and the later position wins,
    // which gives z rather than x.
    EXPECT_EQ(block->value(0, "a"), "z") << "the later value of a name listed twice";
    EXPECT_EQ(block->value(1, "a"), "p") << "a short row keeps the earlier value";
    EXPECT_EQ(block->value(1, "b"), std::nullopt);
    // The empty row `{}` counts as one row with a single empty value at position 0.
    EXPECT_EQ(block->value(2, "itemString"), "") << "an empty row maps the first name to the empty text";
    EXPECT_EQ(block->value(2, "a"), std::nullopt);
    EXPECT_EQ(block->value(3, "b"), "r");
    EXPECT_EQ(block->value(3, "a"), "s");
    EXPECT_EQ(block->value(3, "nothing"), std::nullopt);
}

TEST(TradeSkillMasterAppDataBlock, LinesWithoutTheMarkersGiveNothing) {
    struct Case {
        const char* what;
        std::string line;
        bool block;
        double time;
        size_t rows;
    };
    // Each case gives whether a block comes back, its time in seconds and its row count. A time
    // without digits or a time that overflows reads as 0 rather than dropping the block. A row
    // left open at the end of the line is not counted. The limit is 1,000 field names, and empty
    // pieces between commas do not count toward it.
    const Case cases[] = {
        {"no LoadData", "local x = 1", false, 0, 0},
        {"no fields", R"(LoadData("T","K",[[return {downloadTime=5,data={{1}}}]]))", false, 0, 0},
        {"no data", R"(LoadData("T","K",[[return {downloadTime=5,fields={"a"}}]]))", false, 0, 0},
        {"no time", R"(LoadData("T","K",[[return {fields={"a"},data={{1}}}]]))", false, 0, 0},
        {"tag not closed", R"(LoadData("T)", false, 0, 0},
        {"key not closed", R"(LoadData("T","K downloadTime=1 fields={} data={})", false, 0, 0},
        {"time without digits", R"(LoadData("T","K",[[return {downloadTime=,fields={"a"},data={{1}}}]]))", true, 0, 1},
        {"unfinished row is dropped", R"(LoadData("T","K",[[return {downloadTime=9,fields={"a"},data={{1},{2)", true, 9, 1},
        {"no rows", R"(LoadData("T","K",[[return {downloadTime=9,fields={"a"},data={}}]]))", true, 9, 0},
        {"time too large", R"(LoadData("T","K",downloadTime=99999999999999999999,fields={"a"},data={}))", true, 0, 0},
        {"1,000 field names", R"(LoadData("T","K",downloadTime=9,fields={)" + namesUpTo(1'000) + "},data={{1}})", true,
         9, 1},
        {"1,000 field names among empty pieces",
         R"(LoadData("T","K",downloadTime=9,fields={,)" + repeated("a,,", 1'000) + "},data={{1}})", true, 9, 1},
        {"1,001 field names", R"(LoadData("T","K",downloadTime=9,fields={)" + namesUpTo(1'001) + "},data={{1}})", false,
         0, 0},
    };
    // When a block is expected, its time and row count are checked against the case.
    for (const auto& c : cases) {
        auto block = appDataBlock(c.line);
        ASSERT_EQ(block.has_value(), c.block) << c.what;
        if (!block) continue;
        EXPECT_EQ(block->time, Date::fromSeconds(c.time)) << c.what;
        EXPECT_EQ(block->rowCount(), c.rows) << c.what;
    }
}

TEST(TradeSkillMasterAppData, ChoosesTheRealm) {
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> realm;
        std::string faction;
        std::optional<std::string> expectedRealm;
    };
    // Results carry the key in lower case. With no realm given, the only key ending in -<faction>
    // is chosen. Two such keys, or none, give no prices. A key under a region tag never counts as
    // a realm.
    const Case cases[] = {
        {"given realm in any case", realmData("Normal-Horde"), "normal-horde", "Alliance", "normal-horde"},
        {"only key ending with the faction", realmData("Normal-Horde"), std::nullopt, "Horde", "normal-horde"},
        {"two keys end with the faction", realmData("normal-horde") + realmData("pvp-horde"), std::nullopt, "Horde",
         std::nullopt},
        {"given realm among several", realmData("normal-horde") + realmData("pvp-horde"), "PvP-Horde", "Horde",
         "pvp-horde"},
        {"given realm missing", realmData("normal-horde"), "pvp-horde", "Horde", std::nullopt},
        {"no key for the faction", realmData("normal-alliance"), std::nullopt, "Horde", std::nullopt},
        {"region keys are no realm keys",
         dataLine("AUCTIONDB_REGION_STAT", "x-horde", "5", R"("itemString","regionMarketValue")", R"({"i:1",1})"),
         std::nullopt, "Horde", std::nullopt},
    };
    for (const auto& c : cases) {
        // The region is passed in capitals here and is compared against keys without regard to
        // case.
        auto prices = parseAppData(c.file, c.realm, c.faction, "EU");
        ASSERT_EQ(prices.has_value(), c.expectedRealm.has_value()) << c.what;
        if (prices) {
            EXPECT_EQ(prices->realm, *c.expectedRealm) << c.what;
        }
    }
}

// The file mixes this realm's blocks, another realm's block, blocks for this region and for
// another region, and an unknown tag. Only this realm's blocks and this region's blocks may
// contribute.
TEST(TradeSkillMasterAppData, ReadsEveryFigureOfTheRealmAndRegion) {
    const std::string file =
        "-- AppData written by the desktop application\n\n" +
        dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "Normal-Horde", "200", R"("itemString","marketValue")",
                 R"({"i:10",v},{"10:1:2",1},{"i:11",},{i:12,g})") +
        realmData("Normal-Horde", "150", R"({"i:10",10,3,20},{"11",zz,1,1})") +
        dataLine("AUCTIONDB_NON_COMMODITY_HISTORICAL", "normal-horde", "900", R"("itemString","historical")",
                 R"({"i:10",11})") +
        realmData("Other-Horde", "999", R"({"i:10",vv,1,vv},{"i:99",1,1,1})") +
        dataLine("AUCTIONDB_REGION_STAT", "FOREVER-eu", "300", R"("itemString","regionMarketValue")", R"({"i:10",2})") +
        dataLine("AUCTIONDB_REGION_SALE", "forever-EU", "250", R"("itemString","regionSale","regionSoldPerDay","regionSalePercent")",
                 R"({"i:10",3,1000,fa},{"i:13",4,,})") +
        dataLine("AUCTIONDB_REGION_HISTORICAL", "forever-eu", "5000", R"("itemString","regionHistorical")",
                 R"({"i:14",1})") +
        dataLine("AUCTIONDB_REGION_STAT", "forever-us", "7000", R"("itemString","regionMarketValue")", R"({"i:15",1})") +
        dataLine("SOMETHING_ELSE", "normal-horde", "100", R"("itemString","marketValue")", R"({"i:16",1})");

    // The realm is named outright, so `Other-Horde` cannot make the choice ambiguous.
    auto prices = parseAppData(file, "normal-horde", "Horde", "EU");
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->origin, TSMPrices::Origin::desktopApp);
    EXPECT_EQ(prices->realm, "normal-horde");
    EXPECT_EQ(prices->region, "eu");
    // The realm time is the latest of SCAN_STAT (200) and DATA (150). HISTORICAL (900) and the
    // unknown tag are ignored.
    EXPECT_EQ(prices->updatedAt, Date::fromSeconds(200)) << "historical and unknown tags do not date the prices";
    // The region time is the later of STAT (300) and SALE (250). REGION_HISTORICAL (5000) and the
    // `forever-us` block (7000) do not count.
    EXPECT_EQ(prices->regionUpdatedAt, Date::fromSeconds(300));

    std::unordered_map<int64_t, TSMItem> expected;
    // Item 10 traced through the blocks: marketValue "v" is 31, minBuyout "10" is 32, recent "20"
    // is 64, historical "11" is 33. From the region sale block, saleRate "fa" is 490, divided by
    // 1000 to give 0.49, and soldPerDay "1000" is 32768, divided by 1000 to give 32.768.
    expected[10] = TSMItem{.marketValue = 31, .minBuyout = 32, .recent = 64, .historical = 33, .regionMarketValue = 2,
                           .regionAverageSale = 3, .saleRate = 0.49, .soldPerDay = 32.768};
    // Item 11 comes from the bare item text "11". Its "zz" is no base-32 number, so minBuyout
    // stays empty, while recent "1" reads.
    expected[11] = TSMItem{.minBuyout = std::nullopt, .recent = 1};
    // The unquoted `i:12` is still accepted, and "g" gives 16. The row "10:1:2" is no usable item
    // and adds nothing.
    expected[12] = TSMItem{.marketValue = 16};
    // Item 13's empty soldPerDay and saleRate leave both unset rather than zero.
    expected[13] = TSMItem{.regionAverageSale = 4};
    // Item 14 appears only in REGION_HISTORICAL, so it is present but has no figure.
    expected[14] = TSMItem{};
    ASSERT_EQ(prices->items.size(), expected.size());
    for (const auto& [id, item] : expected) {
        ASSERT_TRUE(prices->items.count(id)) << id;
        const TSMItem& actual = prices->items.at(id);
        EXPECT_EQ(actual.marketValue, item.marketValue) << id;
        EXPECT_EQ(actual.minBuyout, item.minBuyout) << id;
        EXPECT_EQ(actual.recent, item.recent) << id;
        EXPECT_EQ(actual.historical, item.historical) << id;
        EXPECT_EQ(actual.regionMarketValue, item.regionMarketValue) << id;
        EXPECT_EQ(actual.regionAverageSale, item.regionAverageSale) << id;
        // Both rate fields are doubles, so they are compared with tolerance, and only when a rate
        // is expected.
        ASSERT_EQ(actual.saleRate.has_value(), item.saleRate.has_value()) << id;
        if (item.saleRate) {
            EXPECT_DOUBLE_EQ(*actual.saleRate, *item.saleRate) << id;
            EXPECT_DOUBLE_EQ(*actual.soldPerDay, *item.soldPerDay) << id;
        }
    }
}

TEST(TradeSkillMasterAppData, LaterRowsReplaceTheirTagsFigures) {
    // The same item appears twice under one tag. The second row replaces every figure that tag
    // gives, including the ones it leaves empty.
    const std::string file = realmData("r-horde", "100", R"({"i:1",a,1,b},{"i:1",,1,c})");
    auto prices = parseAppData(file, std::nullopt, "horde", "eu");
    ASSERT_TRUE(prices);
    // The later row's empty minBuyout clears the 10 from "a".
    EXPECT_EQ(prices->items.at(1).minBuyout, std::nullopt);
    // Recent is "c", which is 12.
    EXPECT_EQ(prices->items.at(1).recent, 12);
}

TEST(TradeSkillMasterAppData, GivesNothingWithoutDatedRealmFiguresOrItems) {
    struct Case {
        const char* what;
        std::string file;
    };
    // Each file lacks either a dated realm block or any usable item. A realm block whose item
    // strings are all unusable gives nothing, and so does a HISTORICAL block alone, because it
    // dates nothing.
    const Case cases[] = {
        {"empty file", ""},
        {"only the historical realm block",
         dataLine("AUCTIONDB_NON_COMMODITY_HISTORICAL", "r-horde", "500", R"("itemString","historical")", R"({"i:1",1})")},
        {"realm block without usable items", realmData("r-horde", "100", R"({"i:1:2",1,1,1},{"x",1})")},
        {"not Lua at all", "\x01\x02{{{}}}\"\"\"LoadData(\"\n\n\n"},
        {"item texts of bytes above ASCII", realmData("r-horde", "100", "{\"" + std::string(18, '\x80') + "\",1,1,1}")},
    };
    // The realm is given explicitly, so every failure comes from the contents of the file.
    for (const auto& c : cases) EXPECT_FALSE(parseAppData(c.file, "r-horde", "horde", "eu")) << c.what;
}

TEST(TradeSkillMasterAppData, KeepsTheLatestRealmTime) {
    // The realm times are DATA 100, HISTORICAL 500 and SCAN_STAT 50. The result is the latest time
    // among the tags that count.
    const std::string file = realmData("r-horde", "100") +
                             dataLine("AUCTIONDB_NON_COMMODITY_HISTORICAL", "r-horde", "500", R"("itemString","historical")",
                                      R"({"i:1",1})") +
                             dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "r-horde", "50", R"("itemString","marketValue")",
                                      R"({"i:1",1})");
    auto prices = parseAppData(file, "r-horde", "horde", "eu");
    ASSERT_TRUE(prices);
    // The expected time is max(100, 50) = 100, since HISTORICAL's 500 is ignored.
    EXPECT_EQ(prices->updatedAt, Date::fromSeconds(100));
    EXPECT_FALSE(prices->regionUpdatedAt);
}

TEST(TradeSkillMasterAppData, ReadsEveryRowOfALongLine) {
    // Values of every length put braces and commas at every position of the line, braces
    // inside rows and stray ones between them; half of the IDs share their low bits, and
    // there are enough items for the reader's item store to grow several times.
    constexpr int rowCount = 3000;
    const std::string digits = "0123456789abcdefghijklmnopqrstuv";
    const std::string separators[] = {",", ",},", ",,"};
    // Odd n gives ID n+1. Even n gives (n+1)<<20, whose low 20 bits are all zero. For example, n=2
    // gives 3<<20 = 3145728.
    auto idOf = [](int n) -> int64_t { return n % 2 ? n + 1 : int64_t{n + 1} << 20; };
    std::string rows;
    for (int n = 0; n < rowCount; ++n) {
        if (n) rows += separators[n % 3];
        // Row n is `{"i:ID",<n%67 zeros><digit n/32%32>,{n,<zeros><digit n%32>}`. Leading zeros
        // must not change a base-32 value, even past 13 digits, and the inner `{`…`}` must stay
        // inside one row. For example, n=33 gives minBuyout digit 1 and recent digit 1.
        rows += "{\"i:" + integerText(idOf(n)) + "\"," + std::string(static_cast<size_t>(n % 67), '0') +
                digits[static_cast<size_t>(n / 32 % 32)] + ",{" + integerText(n) + "," +
                std::string(static_cast<size_t>(n * 7 % 67), '0') + digits[static_cast<size_t>(n % 32)] + "}";
    }
    // A second block names the same items again, last first.
    std::string marketRows;
    // The rows run backwards with a trailing comma. Each row's single digit n·5%32 becomes the
    // marketValue, so n=33 gets 165%32 = 5.
    for (int n = rowCount - 1; n >= 0; --n)
        marketRows += "{\"i:" + integerText(idOf(n)) + "\"," + digits[static_cast<size_t>(n * 5 % 32)] + "},";
    const std::string file = realmData("r-horde", "100", rows) +
                             dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "r-horde", "100", R"("itemString","marketValue")",
                                      marketRows);
    auto prices = parseAppData(file, "r-horde", "horde", "eu");
    ASSERT_TRUE(prices);
    ASSERT_EQ(prices->items.size(), static_cast<size_t>(rowCount));
    for (int n = 0; n < rowCount; ++n) {
        auto found = prices->items.find(idOf(n));
        ASSERT_NE(found, prices->items.end()) << n;
        // Figures from the two tags are merged per ID. Each of the 3000 items must keep minBuyout,
        // recent and marketValue from its own rows.
        EXPECT_EQ(found->second, (TSMItem{.marketValue = n * 5 % 32, .minBuyout = n / 32 % 32, .recent = n % 32})) << n;
    }
}

// Lines past the reader's budgets are skipped like any other line it cannot use, wherever
// they stand, and the realm's block is read all the same.
TEST(TradeSkillMasterAppData, SkipsLinesPastItsBudgetsAndReadsTheRest) {
    // Item 7: minBuyout k = 20, marketValueRecent m = 22.
    const std::string realmBlock = realmData("Normal-Horde", "100", R"({"i:7",k,1,m})");
    // The realm block gives item 7 and nothing else, so any other entry or time must come from the
    // case's line.
    const TSMItem item7{.minBuyout = 20, .recent = 22};
    struct Case {
        const char* what;
        std::string line;
        std::unordered_map<int64_t, TSMItem> extraItems;
        double updatedAt;
    };
    // Each case adds one line. The 1,000-name line is read and adds item 8 and the later time 500.
    // Lines with 1,001 names, and the run of 100,001 blocks of another realm, change nothing.
    const Case cases[] = {
        // Were this line taken, its key would end with -horde too and leave no realm to choose.
        {"1,001 field names of another realm",
         dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "Other-Horde", "500", namesUpTo(1'001), R"({"i:8",1})"),
         {},
         100},
        {"1,001 field names of the realm itself",
         dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "normal-horde", "500", namesUpTo(1'001), R"({"i:8",1})"),
         {},
         100},
        {"1,001 field names of the region",
         dataLine("AUCTIONDB_REGION_STAT", "forever-eu", "500", namesUpTo(1'001), R"({"i:8",1})"), {}, 100},
        {"1,000 field names of the realm, within the budget",
         dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "normal-horde", "500", namesUpTo(1'000), R"({"i:8",5})"),
         {{8, TSMItem{.marketValue = 5}}},
         500},
        {"100,001 blocks of another realm",
         repeated(dataLine("AUCTIONDB_NON_COMMODITY_DATA", "other-alliance", "900", R"("itemString","minBuyout")",
                           R"({"i:8",1})"),
                  100'001),
         {},
         100},
    };
    // Every case runs with the realm named and with the realm chosen by faction. It also runs with
    // the line before and after the realm block, so a skipped line cannot affect the result from
    // either side.
    const std::optional<std::string> realms[] = {"normal-horde", std::nullopt};
    for (const auto& c : cases) {
        std::unordered_map<int64_t, TSMItem> expected = c.extraItems;
        expected[7] = item7;
        for (const auto& realm : realms) {
            for (const bool lineFirst : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + (lineFirst ? ", before" : ", after") + " the realm's block, realm " +
                             realm.value_or("chosen by the faction"));
                const std::string file = lineFirst ? c.line + realmBlock : realmBlock + c.line;
                std::optional<TSMPrices> prices;
                // A line past a budget must be skipped without throwing, and parsing must still
                // return prices.
                ASSERT_NO_THROW(prices = parseAppData(file, realm, "Horde", "EU"));
                ASSERT_TRUE(prices);
                EXPECT_EQ(prices->realm, "normal-horde");
                EXPECT_EQ(prices->updatedAt, Date::fromSeconds(c.updatedAt));
                EXPECT_FALSE(prices->regionUpdatedAt);
                EXPECT_EQ(prices->items, expected);
            }
        }
    }
}

// 100,001 blocks of the realm itself are all read, so the budget on blocks does not cover the
// chosen realm.
TEST(TradeSkillMasterAppData, ReadsEveryBlockOfTheRealmHoweverMany) {
    // Many more blocks than a file holds; the last one dates the prices and gives item 1 its
    // market value g = 16.
    const std::string file = repeated(dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "normal-horde", "100",
                                               R"("itemString","marketValue")", R"({"i:1",1})"),
                                      100'000) +
                             dataLine("AUCTIONDB_NON_COMMODITY_SCAN_STAT", "normal-horde", "200",
                                      R"("itemString","marketValue")", R"({"i:1",g})");
    auto prices = parseAppData(file, "normal-horde", "horde", "eu");
    ASSERT_TRUE(prices);
    // The final block overrides the 100,000 earlier rows for item 1 and gives the latest time,
    // 200.
    EXPECT_EQ(prices->updatedAt, Date::fromSeconds(200));
    EXPECT_EQ(prices->items, (std::unordered_map<int64_t, TSMItem>{{1, TSMItem{.marketValue = 16}}}));
}
