// Every reader of large inputs stops at its next cancellation point once the thread's
// cancel token is cancelled, however much of the input is left, and reads as before while
// the token stands.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "InventoryCore/Lua/LuaParser.h"
#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/TradeSkillMaster/AppDataReader.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"
#include "Platform/Cancellation.h"
#include "TestSupport/Crafted.h"
#include "TestSupport/Patience.h"

using namespace hoardwell;
using hoardwell::testing::failureOf;
using hoardwell::testing::millisecondsSince;
using hoardwell::testing::patience;
using hoardwell::testing::promiseBroken;
using hoardwell::testing::repeated;

namespace {

struct Reader {
    const char* what;
    std::function<void()> read;
};

constexpr size_t elements = 300000;

const Reader readers[] = {
    {"Syndicator.lua of empty tables",
     [] { LuaParser::parseFile("SYNDICATOR_DATA = {" + repeated("{},", elements) + "}"); }},
    {"Syndicator.lua of numbers", [] { LuaParser::parseFile("SYNDICATOR_DATA = {" + repeated("0,", elements) + "}"); }},
    {"houses document", [] { MarketDecoder::houses(R"({"sets":[)" + repeated(R"({"set":"a"},)", elements) + "{}]}"); }},
    {"items document", [] { MarketDecoder::snapshot(R"({"fields":["id"],"rows":[)" + repeated("[1],", elements) + "[2]]}"); }},
    {"history document",
     [] { MarketDecoder::history(R"({"days":[1],"fields":["minp"],"items":{"1":[)" + repeated("[1],", elements) + "[2]]}}"); }},
    {"TradeSkillMaster price file", [] { TradeSkillMaster::csv("itemId,marketValue\n" + repeated("1,2\n", elements)); }},
    {"TradeSkillMaster AppData.lua", [] {
         TradeSkillMaster::parseAppData(
             R"(select(2, ...).LoadData("AUCTIONDB_NON_COMMODITY_DATA","Realm-Horde",[[return {downloadTime=1,fields={"itemString","minBuyout"},data={)" +
                 repeated(R"({"i:1",a},)", elements) + "}}]])",
             std::string("realm-horde"), "Horde", "EU");
     }},
};

}  // namespace

TEST(CancelledReads, StopAtTheNextCancellationPoint) {
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        CancelToken token;
        CancelScope scope(token);
        EXPECT_NO_THROW(reader.read());
        token.cancel();
        EXPECT_THROW(reader.read(), CancelledError);
    }
}

TEST(CancelledReads, AnInnerScopeStandsForItsBlockAlone) {
    CancelToken cancelled;
    cancelled.cancel();
    {
        CancelScope outer(cancelled);
        CancelToken standing;
        CancelScope inner(standing);
        EXPECT_NO_THROW(readers[0].read());
    }
    EXPECT_NO_THROW(readers[0].read());
    CancelScope again(cancelled);
    EXPECT_THROW(throwIfCancelled(), CancelledError);
}

// A decode under way on another thread, as the model's price loads run, ends within a second
// of the cancel rather than at the end of its document.
TEST(CancelledReads, ADecodeUnderWayEndsWithinASecondOfTheCancel) {
    const std::string body =
        R"({"fields":["id","name","mkt"],"rows":[)" + repeated(R"([190396,"Serevite Ore",1300],)", 2'000'000) + "[1]]}";
    CancelToken token;
    std::promise<void> started;
    auto outcome = std::async(std::launch::async, [&] {
        CancelScope scope(token);
        started.set_value();
        try {
            MarketDecoder::snapshot(body);
            return std::string("decoded");
        } catch (const CancelledError&) {
            return std::string("cancelled");
        }
    });
    started.get_future().wait();
    const auto cancelled = std::chrono::steady_clock::now();
    token.cancel();
    ASSERT_EQ(outcome.wait_for(patience), std::future_status::ready)
        << "still decoding " << patience.count() / 1000 << " s after the cancel";
    const auto took = millisecondsSince(cancelled);
    if (auto broken = promiseBroken("the decode's end after the cancel", took, std::chrono::seconds(1)))
        ADD_FAILURE() << *broken;
    EXPECT_EQ(outcome.get(), "cancelled");
}
