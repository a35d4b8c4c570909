// Price documents nested deeper than their formats are refused with the document's own
// error, as bodies and as gzip answers taken through the client and its cache; the decoders
// still read every value at the depths the formats use, and crafted documents near their
// limits decode into what they hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/Market/MarketDecodingError.h"
#include "InventoryCore/Support/ClientTestSupport.h"
#include "InventoryCore/Support/GzipZeros.h"
#include "Platform/Files.h"
#include "TestSupport/Crafted.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::failureOf;
using hoardwell::testing::repeated;
namespace fs = std::filesystem;

namespace {

enum class Kind { houses, items, history };

const char* shapeOf(Kind kind) {
    switch (kind) {
        case Kind::houses: return "auction house list";
        case Kind::items: return "item list";
        case Kind::history: return "price history";
    }
    return "";
}

std::string nestedTooDeep(Kind kind) {
    return std::string("Umbral Market returned an unexpected ") + shapeOf(kind) + " nested deeper than 8 levels.";
}

void decode(Kind kind, std::string_view body) {
    switch (kind) {
        case Kind::houses: MarketDecoder::houses(std::string(body)); break;
        case Kind::items: MarketDecoder::snapshot(std::string(body)); break;
        case Kind::history: MarketDecoder::history(std::string(body)); break;
    }
}

// `count` arrays one inside the other around `inner`.
std::string arraysAround(const std::string& inner, size_t count) {
    return repeated("[", count) + inner + repeated("]", count);
}

}  // namespace

TEST(PriceDocumentNesting, DeeperThanTheFormatsIsRefusedWithTheDocumentsError) {
    struct Case {
        const char* what;
        Kind kind;
        std::string body;
    };
    const Case cases[] = {
        {"a megabyte of open arrays", Kind::items, std::string(1 << 20, '[')},
        {"a megabyte of open arrays", Kind::houses, std::string(1 << 20, '[')},
        {"a megabyte of open arrays", Kind::history, std::string(1 << 20, '[')},
        {"objects inside objects", Kind::houses, repeated(R"({"a":)", 100000)},
        {"closed arrays nine deep as a set", Kind::houses, R"({"sets":)" + arraysAround("1", 8) + "}"},
        {"a cell six arrays deep", Kind::items, R"({"fields":["id","name"],"rows":[[7,)" + arraysAround("0", 6) + "]]}"},
        {"a history point six arrays deep", Kind::history,
         R"({"days":[1],"fields":["minp"],"items":{"1":[)" + arraysAround("5", 6) + "]}}"},
        // Refused where the nesting passes the limit, before the rest is read.
        {"open arrays before invalid JSON", Kind::items, std::string(9, '[') + "nul"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failureOf([&] { decode(c.kind, c.body); }), nestedTooDeep(c.kind));
    }
}

TEST(PriceDocumentNesting, TheFormatsDepthsDecode) {
    // Eight levels are read: a cell holding five arrays is an unusable cell, not an error.
    const auto items = MarketDecoder::snapshot(R"({"fields":["id","name","mkt"],"rows":[[7,)" +
                                               arraysAround("0", 5) + R"(,12],[8,"Ore",{"a":[[1]]}]]})");
    ASSERT_EQ(items.rows.size(), 2u);
    EXPECT_EQ(items.rows[0].itemID, 7);
    EXPECT_EQ(items.rows[0].name, "");
    EXPECT_EQ(items.rows[0].market, 12);
    EXPECT_EQ(items.rows[1].name, "Ore");
    EXPECT_EQ(items.rows[1].market, std::nullopt);

    const auto houses = MarketDecoder::houses(
        R"({"sets":[{"set":"eu-a","houses":{"horde":{"x":[[[1]]]},"alliance":"2"}}],"region":"eu"})");
    ASSERT_EQ(houses.sets.size(), 1u);
    EXPECT_EQ(houses.sets[0].houses, (std::map<std::string, int64_t>{{"alliance", 2}}));

    const auto history = MarketDecoder::history(
        R"({"items":{"3":[[[[[1]]]],[null,40]]},"fields":["minp","mkt"],"days":[100,200],"house":"9"})");
    EXPECT_EQ(history.house, 9);
    const auto points = history.points(3);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].date, Date::fromSeconds(200));
    EXPECT_EQ(points[0].market, 40);

    // A byte order mark before the document is skipped, as the JSON reader does.
    EXPECT_EQ(MarketDecoder::houses("\xEF\xBB\xBF{\"sets\":[{\"set\":\"a\"}]}").sets.size(), 1u);
}

TEST(PriceDocumentNesting, LargeFlatDocumentsDecodeIntoWhatTheyHold) {
    constexpr size_t count = 500000;
    // Rows of empty objects are not rows: the document has the wrong shape.
    EXPECT_EQ(failureOf([&] {
                  MarketDecoder::snapshot(R"({"fields":["id"],"rows":[)" + repeated("{},", count) + "{}]}");
              }),
              "Umbral Market returned an unexpected item list.");
    // Empty objects as sets have no "set" and are skipped.
    EXPECT_TRUE(MarketDecoder::houses(R"({"sets":[)" + repeated("{},", count) + "{}]}").sets.empty());

    const auto history = MarketDecoder::history(R"({"fields":[],"items":{},"days":[)" + repeated("7,", count) + "7]}");
    EXPECT_EQ(history.days.size(), count + 1);

    const auto items = MarketDecoder::snapshot(R"({"fields":["id"],"rows":[)" + repeated("[5],", count) + "[6]]}");
    ASSERT_EQ(items.rows.size(), count + 1);
    EXPECT_EQ(items.rows.back().itemID, 6);
}

TEST(PriceDocumentNesting, AGzipAnswerOfOpenArraysIsRefusedAndStaysCached) {
    hoardwell::testing::LocalHttpServer server;
    hoardwell::testing::TemporaryFolder folder;
    constexpr size_t inflated = 4 << 20;
    server.on("/api/forever/v1/items", [](const auto&) {
        return hoardwell::testing::LocalHttpServer::Response{
            200, hoardwell::testing::gzipOfRepeated('[', inflated), {{"Content-Encoding", "gzip"}}, 0};
    });
    const fs::path cache = folder.path / "Prices";
    MarketClient client(cache, true, "Hoardwell/1.0 (test)");
    client.baseURL = server.baseURL() + "/api/forever/v1";
    const Date now = hoardwell::testing::wholeSecondNow();
    client.clock = [now] { return now; };

    EXPECT_EQ(failureOf([&] { client.snapshot("eu", "eu-a", "horde"); }), nestedTooDeep(Kind::items));
    // A malformed answer is cached like any other and fails the same way from the cache.
    EXPECT_EQ(readFile(cache / "items-eu-eu-a-horde.json"), std::string(inflated, '['));
    MarketClient offline(cache, false, "Hoardwell/1.0 (test)");
    EXPECT_EQ(failureOf([&] { offline.snapshot("eu", "eu-a", "horde"); }), nestedTooDeep(Kind::items));
}
