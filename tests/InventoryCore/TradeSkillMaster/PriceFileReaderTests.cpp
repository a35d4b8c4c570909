/*
 * Tests the reader of the public CSV price files. `fields` splits a line into fields, and `csv`
 * splits bytes into lines, using the first line as column names and turning each later line into a
 * map from name to field. `parsePublicFiles` combines a realm file and an optional region file
 * into `TSMPrices`. Bytes that are not valid UTF-8, and files without any dated item, raise
 * `MarketDecodingError`.
 */
#include <gtest/gtest.h>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"

using namespace hoardwell;
using namespace hoardwell::TradeSkillMaster;

TEST(TradeSkillMasterCSV, SplitsFields) {
    struct Case {
        std::string line;
        std::vector<std::string> expected;
    };
    // A quote switches quoting on or off wherever it stands, and is dropped from the text. A
    // doubled quote inside quotes becomes one quote. An unclosed quote runs to the end of the
    // line, and spaces are kept.
    const Case cases[] = {
        {R"(a,"b,c","d""e",)", {"a", "b,c", "d\"e", ""}},
        {"", {""}},
        {",", {"", ""}},
        {" a , b ", {" a ", " b "}},
        {R"("unbalanced,rest)", {"unbalanced,rest"}},
        {R"(x"y"z)", {"xyz"}},
        {R"("""")", {"\""}},
        {R"("a"b)", {"ab"}},
    };
    for (const auto& c : cases) EXPECT_EQ(fields(c.line), c.expected) << c.line;
}

TEST(TradeSkillMasterCSV, RowsMapColumnNamesToFields) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::map<std::string, std::string>> expected;
    };
    // A row maps only the columns it has. Extra fields are dropped, and blank lines are skipped.
    // \r\n, \r, \v, \f, U+0085, U+2028 and U+2029 all end a line, even inside quotes.
    const Case cases[] = {
        {"extra fields are ignored", "a,b\n1,2,3\n1\n", {{{"a", "1"}, {"b", "2"}}, {{"a", "1"}}}},
        {"every line break", "a\r\n1\r2\v3\f4\xC2\x85" "5\xE2\x80\xA8" "6\xE2\x80\xA9" "7\n\n\n8",
         {{{"a", "1"}}, {{"a", "2"}}, {{"a", "3"}}, {{"a", "4"}}, {{"a", "5"}}, {{"a", "6"}}, {{"a", "7"}}, {{"a", "8"}}}},
        {"a line break ends a quoted field", "a,b\n\"1\n2\"\n", {{{"a", "1"}}, {{"a", "2"}}}},
        {"the later of a repeated name wins", "a,a\n1,2\n3\n", {{{"a", "2"}}, {{"a", "3"}}}},
        {"header alone", "a,b\n", {}},
        {"nothing", "", {}},
        {"only line breaks", "\n\r\n\n", {}},
        {"letters beyond ASCII", "name\nÄgir\n", {{{"name", "Ägir"}}}},
    };
    for (const auto& c : cases) {
        auto table = csv(c.bytes);
        std::vector<std::map<std::string, std::string>> rows;
        // Rows are collected through `rowCount` and `row`, so the test covers both accessors.
        for (size_t row = 0; row < table.rowCount(); ++row) rows.push_back(table.row(row));
        EXPECT_EQ(rows, c.expected) << c.what;
    }
}

TEST(TradeSkillMasterCSV, BytesThatAreNotUTF8AreTheShapeError) {
    // The cases are a lone 0xFF, the overlong encoding C0 80, and a three-byte sequence cut short.
    // Each must be rejected.
    for (std::string bytes : {std::string("a\n\xff\n"), std::string("a\n\xC0\x80\n"), std::string("\xE2\x80")}) {
        try {
            csv(bytes);
            ADD_FAILURE() << "read";
        } catch (const MarketDecodingError& error) {
            // Every malformed byte sequence gives the same fixed message.
            EXPECT_STREQ(error.what(), "Umbral Market returned an unexpected TradeSkillMaster price file.");
        }
    }
}

TEST(TradeSkillMasterPublicFiles, CombinesRealmAndRegionFiles) {
    const std::string realm =
        "itemId,marketValue,minBuyout,recent,historical,updatedAt\n"
        "1,100,90,95,110,yesterday\n"
        "2,200,,abc,+7,2024-05-01T10:00:00Z\n"
        "x,1,1,1,1,2023-01-01T00:00:00Z\n"
        "3,300,1.5,1e3,-4,2025-01-01T00:00:00Z\n"
        "1,101\n";
    const std::string region =
        "itemId,marketValue,avgSalePrice,saleRate,soldPerDay,updatedAt\n"
        "2,250,240,0.125,+3.5,2024-04-30T12:00:00+02:00\n"
        "4,400,380,1e-2,nan,2024-05-02T00:00:00Z\n"
        "3,,,,inf\n";
    // Rows without a numeric item ID are skipped. A later row for the same ID replaces the earlier
    // row's figures entirely, so item 1 keeps only 101. Whole numbers accept a sign, while "1.5",
    // "1e3" and "abc" give nothing. The rate columns accept "1e-2" but not nan or inf.
    auto prices = parsePublicFiles(realm, region, "normal-Horde", "eu");
    EXPECT_EQ(prices.origin, TSMPrices::Origin::publicFiles);
    EXPECT_EQ(prices.realm, "normal-Horde");
    EXPECT_EQ(prices.region, "eu");
    // Row 1's "yesterday" cannot be read, and row "x" has no item. The second row's time is
    // therefore taken, even though a later row (2025) is newer.
    EXPECT_EQ(prices.updatedAt, *parseISO8601("2024-05-01T10:00:00Z")) << "the first row whose time reads";
    // 12:00 at +02:00 is read as 10:00 UTC.
    EXPECT_EQ(prices.regionUpdatedAt, *parseISO8601("2024-04-30T10:00:00Z"));

    std::unordered_map<int64_t, TSMItem> expected{
        {1, TSMItem{.marketValue = 101}},
        {2, TSMItem{200, std::nullopt, std::nullopt, 7, 250, 240, 0.125, 3.5}},
        {3, TSMItem{.marketValue = 300, .historical = -4}},
        {4, TSMItem{.regionMarketValue = 400, .regionAverageSale = 380, .saleRate = 0.01}},
    };
    EXPECT_EQ(prices.items, expected);

    // Without a region file there is no region time and no region figure. Item 4, which only the
    // region file named, is absent, leaving 3 items.
    auto realmOnly = parsePublicFiles(realm, std::nullopt, "normal-horde", "eu");
    EXPECT_FALSE(realmOnly.regionUpdatedAt);
    EXPECT_EQ(realmOnly.items.size(), 3u);
    EXPECT_FALSE(realmOnly.items.at(2).regionMarketValue);
}

TEST(TradeSkillMasterPublicFiles, FailsWithoutDatedItems) {
    struct Case {
        const char* what;
        std::string realm;
        std::optional<std::string> region;
    };
    // A time needs the full date, the time of day and a zone; "2024-05-01" and a time without Z
    // both fail. Invalid UTF-8 in either file also fails.
    const Case cases[] = {
        {"no readable time", "itemId,updatedAt\n1,2024-05-01\n2,2024-05-01T10:00:00\n", std::nullopt},
        {"time only on a row without an item", "itemId,updatedAt\nx,2024-05-01T10:00:00Z\n", std::nullopt},
        {"no rows", "itemId,updatedAt\n", std::nullopt},
        {"region file not UTF-8", "itemId,updatedAt\n1,2024-05-01T10:00:00Z\n", "itemId\n\xfe\n"},
        {"realm file not UTF-8", "itemId,updatedAt\n1,2024-05-01T10:00:00Z\xff\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // A region text is passed only when the case has one. An absent region must not hide the
        // realm file's failure.
        std::optional<std::string_view> region;
        if (c.region) region = *c.region;
        EXPECT_THROW(parsePublicFiles(c.realm, region, "r", "eu"), MarketDecodingError) << c.what;
    }
}
