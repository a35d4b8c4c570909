/*
 * Exercises MarketDecoder's three entry points, which turn raw JSON text into a house list, an
 * item snapshot and a price history. Text the JSON reader rejects surfaces as nlohmann's
 * parse_error, while valid JSON of the wrong shape throws MarketDecodingError, whose message names
 * the document. Inside a well-shaped document, decoding is lenient: cells of the wrong type fall
 * back to defaults, and only rows, sets or items that lack a usable identifier are dropped.
 * MarketSnapshot's lookups and HistoryPoint's JSON form are tested on values built directly in the
 * test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/Market/MarketDecodingError.h"

using namespace hoardwell;

namespace {

// Runs `decode` and gives the error text, or "" when it succeeded.
template <typename Decode>
std::string failureOf(Decode decode) {
    // Any error derived from std::exception is reported through what(), so parse errors and
    // MarketDecodingError both come back as text; an empty result stands for a decode that
    // returned normally.
    try {
        decode();
        return "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

// An items document with the given fields and rows (JSON texts).
std::string itemsDocument(const std::string& fields, const std::string& rows) {
    // For fields ["id"] and rows [[1]] this gives {"fields":["id"],"rows":[[1]]}; with no header
    // members, the snapshot's header values keep their defaults.
    return R"({"fields":)" + fields + R"(,"rows":)" + rows + "}";
}

}  // namespace

TEST(MarketDecodingError, DescribesWhatWasExpected) {
    // The given shape is placed inside a fixed sentence, and shape() hands it back unchanged.
    EXPECT_STREQ(MarketDecodingError("item list").what(), "Umbral Market returned an unexpected item list.");
    EXPECT_EQ(MarketDecodingError("price history").shape(), "price history");
}

TEST(MarketDecoder, WrongShapesFailWithTheirDocumentsText) {
    struct Case {
        std::string body;
        int document;  // 0 houses, 1 items, 2 history
        std::string error;
    };
    const std::string houses = "Umbral Market returned an unexpected auction house list.";
    const std::string items = "Umbral Market returned an unexpected item list.";
    const std::string history = "Umbral Market returned an unexpected price history.";
    // Each case breaks the shape at one level: the top-level type, the type of the main list, a
    // required member left out, or one bad element, which fails the whole document even when the
    // other elements are fine.
    const Case cases[] = {
        {R"({"sets":[{"set":"a"},3]})", 0, houses},
        {R"({"sets":{}})", 0, houses},
        {R"({"region":"eu"})", 0, houses},
        {R"([{"set":"a"}])", 0, houses},
        {R"("text")", 0, houses},
        {R"({"fields":["id",1],"rows":[]})", 1, items},
        {R"({"fields":["id"],"rows":[[1],{}]})", 1, items},
        {R"({"fields":["id"]})", 1, items},
        {R"([])", 1, items},
        {R"({"days":{},"fields":[],"items":{}})", 2, history},
        {R"({"days":[],"fields":[null],"items":{}})", 2, history},
        {R"({"days":[],"fields":[],"items":[]})", 2, history},
        {R"({"fields":[],"items":{}})", 2, history},
        {R"([1])", 2, history},
    };
    for (const auto& c : cases) {
        // Only one of the three conditions matches per case, so only the decoder for that document
        // runs.
        std::string error = failureOf([&] {
            if (c.document == 0) MarketDecoder::houses(c.body);
            if (c.document == 1) MarketDecoder::snapshot(c.body);
            if (c.document == 2) MarketDecoder::history(c.body);
        });
        EXPECT_EQ(error, c.error) << c.body;
    }
}

TEST(MarketDecoder, InvalidJSONFailsWithTheReadersError) {
    // An empty body, an unclosed object, a bad token, a cut-off literal and a byte that is not
    // valid UTF-8 all fail in the JSON reader, before any shape check, so the reader's own
    // exception type escapes rather than MarketDecodingError.
    for (const char* body : {"", "{", "{\"sets\":[}", "nul", "\xff"}) {
        EXPECT_THROW(MarketDecoder::houses(body), nlohmann::json::parse_error) << body;
        EXPECT_THROW(MarketDecoder::snapshot(body), nlohmann::json::parse_error) << body;
        EXPECT_THROW(MarketDecoder::history(body), nlohmann::json::parse_error) << body;
    }
}

TEST(MarketDecoder, HousesDocument) {
    // House numbers accept integers, numeric strings and fractional numbers, which are truncated
    // (456.9 gives 456); booleans, null and 1e300, which fits no integer, are left out. A set
    // without a "set" string is skipped entirely.
    const auto houses = MarketDecoder::houses(R"({
        "region": "eu", "default_set": "eu-b",
        "sets": [
            {"set": "eu-a", "label": "Silvermoon", "ruleset": "normal", "empty": false,
             "houses": {"horde": "123", "alliance": 456.9, "neutral": true, "Other": null, "big": 1e300}},
            {"label": "no identifier"},
            {"set": "eu-b", "empty": 1, "houses": []},
            {"set": "eu-c", "label": 7, "empty": true, "ruleset": 3}
        ]})");
    EXPECT_EQ(houses.region, "eu");
    EXPECT_EQ(houses.defaultSet, "eu-b");
    // Three sets remain because the second entry, which lacks an identifier, is dropped.
    ASSERT_EQ(houses.sets.size(), 3u);
    EXPECT_EQ(houses.sets[0], (MarketHouses::HouseSet{"eu-a", "Silvermoon", "normal", false,
                                                      {{"horde", 123}, {"alliance", 456}}}));
    // A missing label and a non-string one (7) both fall back to the set identifier; "empty":1 is
    // not a boolean, so the set counts as not empty, and a non-string ruleset gives nullopt.
    EXPECT_EQ(houses.sets[1], (MarketHouses::HouseSet{"eu-b", "eu-b", std::nullopt, false, {}}));
    EXPECT_EQ(houses.sets[2], (MarketHouses::HouseSet{"eu-c", "eu-c", std::nullopt, true, {}}));
    // usableSets keeps document order and leaves out eu-c, which is flagged empty, while eu-b
    // stays in although its house map is empty.
    auto usable = houses.usableSets();
    ASSERT_EQ(usable.size(), 2u);
    EXPECT_EQ(usable[0].set, "eu-a");
    EXPECT_EQ(usable[1].set, "eu-b");

    const auto bare = MarketDecoder::houses(R"({"sets":[]})");
    // Absent region and default_set give the same values as a default-constructed MarketHouses.
    EXPECT_EQ(bare, MarketHouses{});
}

TEST(MarketDecoder, ItemsDocumentHeader) {
    struct Case {
        std::string header;
        MarketSnapshot expected;
    };
    // In the first case the numeric "scanned" wins over "ts", and the string "12" becomes house
    // 12. A string "scanned" is ignored, so the second case takes its time from "ts"; the third
    // has neither, so the time is zero seconds, and the boolean house gives 0.
    Case cases[] = {
        {R"("region":"eu","set":"eu-a","label":"A","faction":"horde","house":"12","scanned":1700000000.5,"ts":5,)"
         R"("item_url":"https://example.test/i/{id}",)",
         {"eu", "eu-a", "A", "horde", 12, Date::fromSeconds(1700000000.5), "https://example.test/i/{id}", {}}},
        {R"("scanned":"1700000000","ts":42,)", {"", "", "", "", 0, Date::fromSeconds(42), "", {}}},
        {R"("scanned":"1700000000","house":true,)", {"", "", "", "", 0, Date::fromSeconds(0), "", {}}},
    };
    for (auto& c : cases) {
        auto snapshot = MarketDecoder::snapshot("{" + c.header + R"("fields":[],"rows":[]})");
        // Without item_url the decoder supplies its own https template ending in the item
        // placeholder; that default is checked loosely and then copied into the expectation, so
        // the whole-struct comparison still covers every other member.
        if (c.expected.itemURLTemplate.empty()) {
            EXPECT_TRUE(snapshot.itemURLTemplate.starts_with("https://")) << snapshot.itemURLTemplate;
            EXPECT_TRUE(snapshot.itemURLTemplate.ends_with("/forever/item/{id}")) << snapshot.itemURLTemplate;
            c.expected.itemURLTemplate = snapshot.itemURLTemplate;
        }
        EXPECT_EQ(snapshot, c.expected) << c.header;
    }
}

TEST(MarketDecoder, ItemsRowCells) {
    // "extra" matches no row member and is ignored; columns that a row is too short for keep their
    // defaults.
    const std::string fields =
        R"(["id","sfx","name","q","cls","sub","minp","mkt","med","qty","chg24","sold_per_day","extra"])";
    struct Case {
        std::string row;
        std::optional<MarketRow> expected;
    };
    // Accepted ids include a string with a leading "+" and a fraction, which is truncated (7.9
    // gives 7), and quality takes the numeric string "3". Price columns take integers or plain
    // integer strings; "2e3", "1.5" and true are dropped, as is 18446744073709551615, which lies
    // past the int64 range, while both int64 limits are kept. A non-string suffix or name becomes
    // empty, and a numeric string is not taken for the change column. A row whose id is missing,
    // null, boolean, empty, space-padded, not all digits or too large is dropped.
    const Case cases[] = {
        {R"([19019,"","Thunderfury",5,2,7,100,200,150,3,-1.5,0.25,"x"])",
         MarketRow{19019, "", "Thunderfury", 5, 2, 7, 100, 200, 150, 3, -1.5, 0.25}},
        {R"([1])", MarketRow{.itemID = 1}},
        {R"(["+42","of the Bear"])", MarketRow{.itemID = 42, .suffix = "of the Bear"}},
        {R"([7.9,null,null,"3"])", MarketRow{.itemID = 7, .quality = 3}},
        {R"([7,1,2,null])", MarketRow{.itemID = 7}},
        {R"([7,"","",false])", MarketRow{.itemID = 7}},
        {R"([7,"","",1,null,null,"100","2e3","1.5",true,"12",2])",
         MarketRow{.itemID = 7, .minBuyout = 100, .soldPerDay = 2.0}},
        {R"([7,"","",1,null,null,null,null,null,null,2])", MarketRow{.itemID = 7, .change24h = 2.0}},
        {R"([7,"","",1,null,null,9223372036854775807,18446744073709551615,-9223372036854775808])",
         MarketRow{.itemID = 7, .minBuyout = INT64_MAX, .median = INT64_MIN}},
        {R"([null,"","x"])", std::nullopt},
        {R"([""])", std::nullopt},
        {R"(["12a"])", std::nullopt},
        {R"([" 12"])", std::nullopt},
        {R"([true])", std::nullopt},
        {R"([])", std::nullopt},
        {R"(["99999999999999999999"])", std::nullopt},
    };
    for (const auto& c : cases) {
        auto snapshot = MarketDecoder::snapshot(itemsDocument(fields, "[" + c.row + "]"));
        // A dropped row leaves the snapshot with no rows, since each document holds just that one
        // row.
        if (!c.expected) {
            EXPECT_TRUE(snapshot.rows.empty()) << c.row;
            continue;
        }
        ASSERT_EQ(snapshot.rows.size(), 1u) << c.row;
        EXPECT_EQ(snapshot.rows[0], *c.expected) << c.row;
    }
}

TEST(MarketDecoder, ColumnsAreFoundByName) {
    // Columns in another order, "mkt" twice (the first counts), a column the rows are too short for.
    auto snapshot = MarketDecoder::snapshot(
        itemsDocument(R"(["mkt","id","mkt","name","qty"])", R"([[5,1,6,"A"],[7,2,8],[null,3,9,"C",4]])"));
    ASSERT_EQ(snapshot.rows.size(), 3u);
    // In row [5,1,6,"A"], the first "mkt" column, at index 0, gives 5, the second (6) is ignored,
    // and "qty" at index 4 lies past the row's end.
    EXPECT_EQ(snapshot.rows[0], (MarketRow{.itemID = 1, .name = "A", .market = 5}));
    EXPECT_EQ(snapshot.rows[1], (MarketRow{.itemID = 2, .market = 7}));
    // A null in the "mkt" cell leaves market unset, while qty at index 4 gives 4.
    EXPECT_EQ(snapshot.rows[2], (MarketRow{.itemID = 3, .name = "C", .quantity = 4}));
    // Without an "id" column every row is skipped.
    EXPECT_TRUE(MarketDecoder::snapshot(itemsDocument(R"(["name"])", R"([["A"]])")).rows.empty());
}

TEST(MarketDecoder, HistoryDocument) {
    // Day slots are kept by position: "two" is left out of days, but its index 1 still lines up
    // with each item's second entry, so that entry is empty. Item keys may take a leading "+"; a
    // key that is not a number ("abc") and an item that is not an array ("12") are dropped, while
    // an empty array ("13") stays. Entries follow the field order qty, minp, mkt, med.
    auto history = MarketDecoder::history(R"({
        "house": 77,
        "days": [86400, "two", 259200, 345600],
        "fields": ["qty", "minp", "mkt", "med"],
        "items": {
            "10": [[1, 100], [2, 200], [3, null, 300, 250]],
            "+11": [[1, null, null, 5], "x", [4, 40], [5, 50], [6, 60]],
            "12": {"not": "an array"},
            "abc": [[1, 1]],
            "13": []
        }})");
    EXPECT_EQ(history.house, 77);
    EXPECT_EQ(history.days, (std::vector<Date>{Date::fromSeconds(86400), Date::fromSeconds(259200),
                                               Date::fromSeconds(345600)}));
    ASSERT_EQ(history.items.size(), 3u);

    const auto& item10 = history.items.at(10);
    ASSERT_EQ(item10.size(), 3u);
    // [1,100] gives quantity 1 and minimum buyout 100 on the first day; [3,null,300,250], at day
    // index 2, gives market 300 and median 250.
    EXPECT_EQ(item10[0], (HistoryPoint{Date::fromSeconds(86400), 100, std::nullopt, std::nullopt, 1}));
    EXPECT_FALSE(item10[1]) << "the day entry is not a number";
    EXPECT_EQ(item10[2], (HistoryPoint{Date::fromSeconds(259200), std::nullopt, 300, 250, 3}));

    const auto& item11 = history.items.at(11);
    ASSERT_EQ(item11.size(), 5u);
    // With minimum buyout and market both null, the entry gives no point even though quantity and
    // median are set.
    EXPECT_FALSE(item11[0]) << "a median alone is no point";
    EXPECT_FALSE(item11[1]) << "an element that is no array";
    EXPECT_TRUE(item11[2]);
    EXPECT_TRUE(item11[3]);
    // The fifth entry has no day at index 4, so it stays empty.
    EXPECT_FALSE(item11[4]) << "beyond the day list";

    // points() returns only the present entries, in order, so item 10 yields two points and item
    // 11 yields its entries at day indexes 2 and 3.
    EXPECT_EQ(history.points(10).size(), 2u);
    EXPECT_EQ(history.points(11), (std::vector<HistoryPoint>{{Date::fromSeconds(259200), 40, std::nullopt, std::nullopt, 4},
                                                             {Date::fromSeconds(345600), 50, std::nullopt, std::nullopt, 5}}));
    EXPECT_TRUE(history.points(13).empty());
    // An item dropped in decoding, an empty item and an unknown id all give no points.
    EXPECT_TRUE(history.points(12).empty());
    EXPECT_TRUE(history.points(999).empty());
}

TEST(MarketSnapshot, RowPrefersTheVariantTheNameEndsWith) {
    // row looks only at rows with the item id and picks one whose suffix ends the given name;
    // failing that, it picks the first row without a suffix. A suffix at the start of the name
    // does not count, and when no suffix-free row exists there is no fallback, so the result is
    // nullopt.
    MarketSnapshot both;
    both.rows = {MarketRow{.itemID = 5, .suffix = "of the Bear", .name = "bear"},
                 MarketRow{.itemID = 6, .name = "other item"},
                 MarketRow{.itemID = 5, .name = "plain"},
                 MarketRow{.itemID = 5, .name = "second plain"}};
    MarketSnapshot variantOnly;
    variantOnly.rows = {MarketRow{.itemID = 5, .suffix = "of the Bear", .name = "bear"}};
    struct Case {
        const MarketSnapshot* snapshot;
        int64_t itemID;
        std::string name;
        std::optional<std::string> expectedRowName;
    };
    const Case cases[] = {
        {&both, 5, "Belt of the Bear", "bear"},
        {&both, 5, "Belt of the Owl", "plain"},
        {&both, 5, "of the Bear Belt", "plain"},
        {&variantOnly, 5, "Belt of the Owl", std::nullopt},
        {&variantOnly, 5, "Belt of the Bear", "bear"},
        {&both, 7, "Belt of the Bear", std::nullopt},
    };
    for (const auto& c : cases) {
        auto row = c.snapshot->row(c.itemID, c.name);
        ASSERT_EQ(row.has_value(), c.expectedRowName.has_value()) << c.name;
        if (row) {
            EXPECT_EQ(row->name, *c.expectedRowName) << c.name;
        }
    }
}

TEST(MarketSnapshot, ItemURLFillsEveryPlaceholderAndRefusesOtherSchemes) {
    struct Case {
        std::string itemTemplate;
        std::optional<std::string> expected;
    };
    // Every {id} is replaced, a template without one passes unchanged, and only http and https
    // addresses with a well-formed host are returned; anything else, including empty text, gives
    // nullopt.
    const Case cases[] = {
        {"https://umbral.example/item/{id}?again={id}", "https://umbral.example/item/42?again=42"},
        {"http://umbral.example/{id}", "http://umbral.example/42"},
        {"https://umbral.example/static", "https://umbral.example/static"},
        {"not an address {id}", std::nullopt},
        {"", std::nullopt},
        {"javascript:alert({id})", std::nullopt},
        {"file:///etc/{id}", std::nullopt},
        {"ftp://umbral.example/{id}", std::nullopt},
        {"https://exa mple/{id}", std::nullopt},
    };
    for (const auto& c : cases) {
        MarketSnapshot snapshot;
        snapshot.itemURLTemplate = c.itemTemplate;
        EXPECT_EQ(snapshot.itemURL(42), c.expected) << c.itemTemplate;
    }
}

TEST(HistoryPoint, JSONFormKeepsOnlyPresentFigures) {
    // Market and quantity are absent, so the JSON object carries only date, minBuyout and median,
    // with the date written as a UTC timestamp string. Reading it back gives an equal point; a
    // missing date, or one that is not a timestamp, throws.
    HistoryPoint point{Date::fromSeconds(1700000000), 100, std::nullopt, 90, std::nullopt};
    nlohmann::json json = point;
    EXPECT_EQ(json, nlohmann::json::parse(R"({"date":"2023-11-14T22:13:20Z","minBuyout":100,"median":90})"));
    EXPECT_EQ(json.get<HistoryPoint>(), point);
    EXPECT_ANY_THROW(nlohmann::json::parse(R"({"minBuyout":1})").get<HistoryPoint>());
    EXPECT_ANY_THROW(nlohmann::json::parse(R"({"date":"yesterday"})").get<HistoryPoint>());
}
