// Price documents and price files whose decoded form would outgrow memory are refused with
// the document's error once a list passes its budget; at the budget they decode in full.
// (AppData.lua refuses nothing: the reader skips a line past its budget.)

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"
#include "TestSupport/Crafted.h"

using namespace hoardwell;
using hoardwell::testing::failureOf;
using hoardwell::testing::repeated;

namespace {

// `count` copies of `piece` joined by commas.
std::string list(std::string_view piece, size_t count) {
    // For piece "0" and count 3 this gives "0,0,0"; a count of 0 gives "", and the empty check
    // keeps it from popping.
    std::string text = repeated(std::string(piece) + ",", count);
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

// Each document throws as soon as one list holds one entry past its budget. Values anywhere in an
// items document count, even under a member the decoder ignores. Houses are counted over all sets
// together, unnamed sets included: 60,000 plus 40,001. A single item's slots are held to the day
// budget whatever the day list's length, and points across all items are held to 4,000,000, passed
// here by five items of 800,001. Price file values count every cell, so 1,600,001 rows of five
// pass 8,000,000.
TEST(PriceDocumentBudget, ListsPastTheirBudgetAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> decode;
        std::string failure;
    };
    const Case cases[] = {
        {"values of a member the decoder skips",
         [] { MarketDecoder::snapshot(R"({"fields":["id"],"rows":[],"skipped":[)" + list("0", 24'000'001) + "]}"); },
         "Umbral Market returned an unexpected item list of more than 24000000 values."},
        {"item rows", [] { MarketDecoder::snapshot(R"({"fields":["id"],"rows":[)" + list("[]", 1'000'001) + "]}"); },
         "Umbral Market returned an unexpected item list with more than 1000000 rows."},
        {"named sets", [] { MarketDecoder::houses(R"({"sets":[)" + list(R"({"set":"a"})", 1'000'001) + "]}"); },
         "Umbral Market returned an unexpected auction house list with more than 1000000 sets."},
        {"houses of the sets, named or not",
         [] {
             MarketDecoder::houses(R"({"sets":[{"houses":{)" + list(R"("h":1)", 60'000) + R"(}},{"set":"a","houses":{)" +
                                   list(R"("h":1)", 40'001) + "}}]}");
         },
         "Umbral Market returned an unexpected auction house list with more than 100000 houses."},
        {"days", [] { MarketDecoder::history(R"({"fields":[],"items":{},"days":[)" + list("1", 1'000'001) + "]}"); },
         "Umbral Market returned an unexpected price history with more than 1000000 days."},
        {"items of the history",
         [] { MarketDecoder::history(R"({"fields":[],"days":[],"items":{)" + list(R"("1":0)", 1'000'001) + "}}"); },
         "Umbral Market returned an unexpected price history with more than 1000000 items."},
        {"slots of one item, past the day list",
         [] { MarketDecoder::history(R"({"fields":[],"days":[1],"items":{"1":[)" + list("0", 1'000'001) + "]}}"); },
         "Umbral Market returned an unexpected price history with more than 1000000 days."},
        {"slots of all items",
         [] {
             const std::string item = "[" + list("0", 800'001) + "]";
             MarketDecoder::history(R"({"fields":[],"days":[1],"items":{"1":)" + item + R"(,"2":)" + item + R"(,"3":)" +
                                    item + R"(,"4":)" + item + R"(,"5":)" + item + "}}");
         },
         "Umbral Market returned an unexpected price history with more than 4000000 points."},
        {"price file rows", [] { TradeSkillMaster::csv("itemId\n" + repeated("1\n", 2'000'001)); },
         "Umbral Market returned an unexpected TradeSkillMaster price file with more than 2000000 rows."},
        {"price file values", [] { TradeSkillMaster::csv("a,b,c,d,e\n" + repeated("1,2,3,4,5\n", 1'600'001)); },
         "Umbral Market returned an unexpected TradeSkillMaster price file with more than 8000000 values."},
        {"price file columns", [] { TradeSkillMaster::csv(list("a", 1'001) + "\n1\n"); },
         "Umbral Market returned an unexpected TradeSkillMaster price file with more than 1000 columns."},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(c.decode), c.failure) << c.what;
}

TEST(PriceDocumentBudget, ListsAtTheirBudgetDecodeInFull) {
    const auto items = MarketDecoder::snapshot(R"({"fields":["id","name","mkt"],"rows":[[190396,"Serevite Ore",1300],)" +
                                               list("[1]", 999'998) + R"(,[7,"Last",5]]})");
    ASSERT_EQ(items.rows.size(), 1'000'000u);
    EXPECT_EQ(items.rows.front().name, "Serevite Ore");
    EXPECT_EQ(items.rows.back().itemID, 7);
    EXPECT_EQ(items.rows.back().market, 5);

    // Sets without a name are skipped and do not count.
    const auto houses = MarketDecoder::houses(R"({"sets":[)" + list("{}", 1'500'000) + "," +
                                              list(R"({"set":"a","houses":{"horde":2}})", 100'000) + "]}");
    ASSERT_EQ(houses.sets.size(), 100'000u);
    EXPECT_EQ(houses.sets.back().houses.at("horde"), 2);

    // One item with a slot for each of the 1,000,000 days sits exactly at both the day budget and
    // the per-item slot budget, far below the point budget.
    const auto history = MarketDecoder::history(R"({"fields":["minp"],"days":[)" + list("86400", 1'000'000) +
                                                R"(],"items":{"4":[)" + list("[4]", 1'000'000) + "]}}");
    EXPECT_EQ(history.days.size(), 1'000'000u);
    EXPECT_EQ(history.items.at(4).size(), 1'000'000u);
    EXPECT_EQ(history.points(4).back().minBuyout, 4);

    // Fields past the header's are dropped unread, however many a row holds.
    const auto table = TradeSkillMaster::csv("itemId,marketValue\n" + list("1", 5'000'000) + "\n" +
                                             repeated("2,3\n", 1'999'999));
    ASSERT_EQ(table.rowCount(), 2'000'000u);
    EXPECT_EQ(table.row(0), (std::map<std::string, std::string>{{"itemId", "1"}, {"marketValue", "1"}}));
    EXPECT_EQ(table.value(1'999'999, "marketValue"), "3");
}
