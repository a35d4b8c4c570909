#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"

using namespace hoardwell;
using hoardwell::testing::sampleSnapshot;
using hoardwell::testing::utcDate;
using nlohmann::json;

TEST(SnapshotCoding, ReadsBackWhatItWrites) {
    const InventorySnapshot snapshot = sampleSnapshot();
    const std::string text = encodeSnapshot(snapshot);
    EXPECT_EQ(decodeSnapshot(text), snapshot);
    EXPECT_EQ(encodeSnapshot(decodeSnapshot(text)), text);
}

TEST(SnapshotCoding, PrettyPrintsWithSortedKeysAndPlainSlashes) {
    InventorySnapshot snapshot;
    snapshot.generatedAt = utcDate(2026, 1, 2, 3, 4, 5);
    snapshot.folder = "/a/b";
    snapshot.totals = {DecisionTotal{Decision::sell, 1, 2}};
    EXPECT_EQ(encodeSnapshot(snapshot),
              "{\n"
              "  \"characters\" : [],\n"
              "  \"folder\" : \"/a/b\",\n"
              "  \"generatedAt\" : \"2026-01-02T03:04:05Z\",\n"
              "  \"items\" : [],\n"
              "  \"totals\" : [\n"
              "    {\n"
              "      \"count\" : 1,\n"
              "      \"decision\" : \"sell\",\n"
              "      \"value\" : 2\n"
              "    }\n"
              "  ],\n"
              "  \"warnings\" : []\n"
              "}");
}

TEST(SnapshotCoding, AnItemWithoutPricesKeepsOnlyItsRequiredMembers) {
    InventorySnapshot snapshot = sampleSnapshot();
    const json item = snapshotJSON(snapshot)["items"][1];
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "decision", "history", "holdings", "id", "itemID", "key",
                                              "name", "overridden", "priceSource", "quality", "reason", "tradable",
                                              "value"}));
    EXPECT_EQ(item["priceSource"], "none");
    EXPECT_EQ(item["history"], json::array());
    EXPECT_FALSE(item["holdings"][0].contains("expiresAt"));
}

TEST(SnapshotCoding, NonFiniteFiguresCountAsMissing) {
    InventorySnapshot snapshot = sampleSnapshot();
    ValuedItem& item = snapshot.items[0];
    item.soldPerDay = std::numeric_limits<double>::quiet_NaN();
    item.change24h = std::numeric_limits<double>::infinity();
    item.tradeSkillMaster->saleRate = -std::numeric_limits<double>::infinity();
    item.ownScanDate = Date{std::numeric_limits<double>::quiet_NaN()};
    snapshot.raidDate = Date{std::numeric_limits<double>::infinity()};
    const std::string text = encodeSnapshot(snapshot);
    EXPECT_EQ(text.find("null"), std::string::npos);
    const InventorySnapshot back = decodeSnapshot(text);
    EXPECT_FALSE(back.items[0].soldPerDay);
    EXPECT_FALSE(back.items[0].change24h);
    EXPECT_FALSE(back.items[0].tradeSkillMaster->saleRate);
    EXPECT_TRUE(back.items[0].tradeSkillMaster->soldPerDay);
    EXPECT_FALSE(back.items[0].ownScanDate);
    EXPECT_FALSE(back.raidDate);
}

TEST(SnapshotCoding, RealsUseTheShortestRoundTripText) {
    InventorySnapshot snapshot = sampleSnapshot();
    snapshot.items[0].soldPerDay = 2.0;
    snapshot.items[0].change24h = 0.1;
    snapshot.items[0].tradeSkillMaster->soldPerDay = 1e20;
    const json written = json::parse(encodeSnapshot(snapshot));
    const std::string text = encodeSnapshot(snapshot);
    EXPECT_NE(text.find("\"soldPerDay\" : 2.0,"), std::string::npos);
    EXPECT_NE(text.find("\"change24h\" : 0.1,"), std::string::npos);
    EXPECT_NE(text.find("\"soldPerDay\" : 1e+20\n"), std::string::npos);
    EXPECT_EQ(decodeSnapshot(text), snapshot);
}

TEST(SnapshotCoding, DatesKeepWholeSecondsOnly) {
    InventorySnapshot snapshot = sampleSnapshot();
    snapshot.generatedAt = snapshot.generatedAt.adding(0.75);
    const InventorySnapshot back = decodeSnapshot(encodeSnapshot(snapshot));
    EXPECT_NE(back, snapshot);
    EXPECT_EQ(back.generatedAt, sampleSnapshot().generatedAt);
}

TEST(SnapshotCoding, DateTextsOfExtremeYearsReadBack) {
    const Date dates[] = {utcDate(1, 1, 1), utcDate(9999, 12, 31, 23, 59, 59), utcDate(10000, 1, 1),
                          utcDate(-44, 3, 15), utcDate(275760, 9, 13), Date{1e15}, Date{-1e15}};
    for (Date date : dates) {
        const std::string text = snapshotDateText(date);
        EXPECT_EQ(parseSnapshotDate(text), date) << text;
    }
}

TEST(SnapshotCoding, DateTextMustHaveTheWrittenForm) {
    const char* texts[] = {"2026-12-16T12:00:00", "2026-12-16T12:00:00.5Z", "2026-12-16T12:00:00+01:00",
                           "2026-12-16 12:00:00Z", "26-12-16T12:00:00Z", "2026-02-30T12:00:00Z",
                           "2026-13-01T12:00:00Z", "2026-12-16T24:00:00Z", "2026-12-16T12:00:60Z",
                           "02026-12-16T12:00:00Z", "", "x"};
    for (const char* text : texts) EXPECT_FALSE(parseSnapshotDate(text)) << text;
    EXPECT_EQ(parseSnapshotDate("2024-02-29T00:00:00Z"), utcDate(2024, 2, 29));
}

TEST(SnapshotCoding, RejectsWhatIsNotASnapshot) {
    const json good = snapshotJSON(sampleSnapshot());
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
    };
    const Case cases[] = {
        {"item without decision", [](json& j) { j["items"][0].erase("decision"); }},
        {"unknown decision", [](json& j) { j["items"][0]["decision"] = "Sell"; }},
        {"count as text", [](json& j) { j["items"][0]["count"] = "40"; }},
        {"count as real", [](json& j) { j["items"][0]["count"] = 40.5; }},
        {"count beyond 64 bits", [](json& j) { j["items"][0]["count"] = 18446744073709551615ull; }},
        {"flag as number", [](json& j) { j["items"][0]["tradable"] = 1; }},
        {"unknown place", [](json& j) { j["items"][0]["holdings"][0]["place"] = "bag"; }},
        {"date with fraction", [](json& j) { j["generatedAt"] = "2026-12-16T12:00:00.000Z"; }},
        {"date as number", [](json& j) { j["generatedAt"] = 1700000000; }},
        {"missing folder", [](json& j) { j.erase("folder"); }},
        {"items not a list", [](json& j) { j["items"] = json::object(); }},
        {"profession without maximum", [](json& j) { j["characters"][0]["professions"][0].erase("maxLevel"); }},
        {"history point without date", [](json& j) { j["items"][0]["history"][0].erase("date"); }},
        {"unknown origin", [](json& j) { j["tradeSkillMaster"]["origin"] = "DesktopApp"; }},
        {"prices without house", [](json& j) { j["prices"].erase("house"); }},
        {"sale rate as text", [](json& j) { j["items"][0]["tradeSkillMaster"]["saleRate"] = "0.25"; }},
        {"warning of unknown severity", [](json& j) { j["warnings"][0]["severity"] = "error"; }},
        {"top level list", [](json& j) { j = json::array(); }},
    };
    for (const auto& c : cases) {
        json damaged = good;
        c.damage(damaged);
        EXPECT_THROW(decodeSnapshot(damaged.dump()), SnapshotDecodingError) << c.name;
    }
    EXPECT_THROW(decodeSnapshot("{"), SnapshotDecodingError);
    EXPECT_THROW(decodeSnapshot("not json"), SnapshotDecodingError);
    EXPECT_THROW(decodeSnapshot(""), SnapshotDecodingError);
    // A number beyond the range of a double is the JSON reader's range error, not a parse error.
    EXPECT_THROW(decodeSnapshot("{\"generatedAt\": 1E234567}"), SnapshotDecodingError);
}

TEST(SnapshotCoding, ErrorNamesTheOffendingMember) {
    json damaged = snapshotJSON(sampleSnapshot());
    damaged["items"][1].erase("decision");
    try {
        decodeSnapshot(damaged.dump());
        FAIL() << "decoded a snapshot without a decision";
    } catch (const SnapshotDecodingError& error) {
        EXPECT_STREQ(error.what(), "snapshot.json: items[1].decision is missing");
    }
}

TEST(SnapshotCoding, MissingOptionalsAndMemberOrderDoNotMatter) {
    json document = snapshotJSON(sampleSnapshot());
    document.erase("prices");
    document.erase("tradeSkillMaster");
    document.erase("raidDate");
    document["items"][0].erase("tradeSkillMaster");
    document["items"][0].erase("unitPrice");
    document["items"][0]["marketURL"] = nullptr;
    const InventorySnapshot snapshot = decodeSnapshot(document.dump());
    EXPECT_FALSE(snapshot.prices);
    EXPECT_FALSE(snapshot.tradeSkillMaster);
    EXPECT_FALSE(snapshot.raidDate);
    EXPECT_FALSE(snapshot.items[0].tradeSkillMaster);
    EXPECT_FALSE(snapshot.items[0].unitPrice);
    EXPECT_FALSE(snapshot.items[0].marketURL);
    EXPECT_EQ(snapshot.items[0].holdings.size(), 2u);
}

TEST(SnapshotCoding, BrokenTextFromAddonsStillGivesAValidFile) {
    InventorySnapshot snapshot = sampleSnapshot();
    snapshot.items[0].name = std::string("Bad \xff\xfe name \"quoted\" \\ \t tab");
    const std::string text = encodeSnapshot(snapshot);
    const InventorySnapshot back = decodeSnapshot(text);
    EXPECT_EQ(back.items[0].name, "Bad \xEF\xBF\xBD\xEF\xBF\xBD name \"quoted\" \\ \t tab");
}
