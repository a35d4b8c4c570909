#include <gtest/gtest.h>

#include "InventoryCore/CBOR/CBORError.h"
#include "InventoryCore/SavedVariables/CBORWriting.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/SavedVariables/SavedVariablesTestFolder.h"

using namespace hoardwell;
using namespace hoardwell::testing::cbor;
using hoardwell::testing::SavedVariablesFolder;

namespace {

using Entry = OwnScanPrices::Entry;

std::vector<OwnScanPrices> scansOf(const std::string& source) {
    return SavedVariablesReader::ownScans(LuaParser::parseFile(source));
}

std::string database(const std::string& houses) { return "AUCTIONATOR_PRICE_DATABASE = {" + houses + "}"; }

std::string serializedHouse(const std::string& key, const std::vector<std::string>& chunks) {
    std::string house = "[\"" + key + "\"] = {serialized = true";
    for (const std::string& chunk : chunks) house += ", " + luaString(chunk);
    return house + "},";
}

std::string item(std::optional<std::string> latest, std::vector<std::pair<std::string, std::string>> history = {},
                 std::vector<std::pair<std::string, std::string>> available = {}) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (latest) pairs.emplace_back(text("m"), *latest);
    pairs.emplace_back(text("h"), map(history));
    pairs.emplace_back(text("a"), map(available));
    pairs.emplace_back(text("l"), array({}));
    return map(pairs);
}

std::vector<std::string> houseKeys(const std::vector<OwnScanPrices>& houses) {
    std::vector<std::string> keys;
    for (const OwnScanPrices& house : houses) keys.push_back(house.houseKey);
    return keys;
}

}  // namespace

TEST(AuctionatorPrices, HousesAreListedByKey) {
    std::string chunk = map({{text("12345"), item(integer(100))}});
    std::vector<OwnScanPrices> houses = scansOf(database(
        "__dbversion = 8, Zeta = 5, " + serializedHouse("Realm Horde", {chunk}) +
        "[\"Alpha Alliance\"] = {}, [\"Beta Horde\"] = {serialized = 'true', " + luaString(chunk) + "}," +
        "[\"Gamma Horde\"] = {serialized = false, " + luaString(chunk) + "}, [5] = {serialized = true}"));
    EXPECT_EQ(houseKeys(houses), (std::vector<std::string>{"Alpha Alliance", "Beta Horde", "Gamma Horde", "Realm Horde"}));
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(houses[i].entries.empty()) << houses[i].houseKey;
    EXPECT_EQ(houses[3].entries.size(), 1u);
    EXPECT_TRUE(scansOf("AUCTIONATOR_CONFIG = {}").empty());
    EXPECT_TRUE(scansOf("AUCTIONATOR_PRICE_DATABASE = 'not a table'").empty());
}

TEST(AuctionatorPrices, EntriesFromChunks) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::map<std::string, Entry> expected;
    };
    const std::vector<Case> cases = {
        {"later chunk replaces an item whole",
         {map({{text("12345"), item(integer(100), {{text("19000"), integer(90)}}, {{text("19000"), integer(3)}})},
               {text("7"), item(integer(1))}}),
          map({{text("12345"), item(std::nullopt, {{text("19001"), integer(80)}})}})},
         {{"12345", Entry{std::nullopt, {{19001, 80}}, {}}}, {"7", Entry{1, {}, {}}}}},
        {"price rule for m",
         {map({{text("1"), item(float64(1234.0))},
               {text("2"), item(float64(12.5))},
               {text("3"), item(text("100"))},
               {text("4"), item(std::nullopt, {{text("5"), integer(6)}})}})},
         {{"1", Entry{1234, {}, {}}}, {"2", Entry{}}, {"3", Entry{}}, {"4", Entry{std::nullopt, {{5, 6}}, {}}}}},
        {"day keys and values",
         {map({{text("1"),
                item(integer(1),
                     {{text("19000"), integer(1)}, {text("+19001"), integer(2)}, {text("x1"), integer(3)},
                      {text("19002"), float64(12.5)}, {text("19003"), float64(7.0)}, {integer(19004), integer(4)},
                      {text("-2"), integer(-5)}, {text("19005"), text("9")}})}})},
         {{"1", Entry{1, {{-2, -5}, {19000, 1}, {19001, 2}, {19003, 7}, {19004, 4}}, {}}}}},
        {"a later day pair with the same key text replaces the earlier one",
         {map({{text("1"), item(integer(1),
                                {{text("19000"), integer(100)}, {text("19000"), "\xF6"},
                                 {integer(19001), integer(5)}, {text("19001"), float64(12.5)},
                                 {text("19002"), "\xF6"}, {text("19002"), integer(7)},
                                 {text("+19003"), integer(3)}, {text("+19003"), text("x")},
                                 {text("19004"), integer(4)}, {integer(19004), integer(9)}},
                                {{integer(5), integer(2)}, {text("5"), "\xF7"}, {text("6"), integer(1)}})}})},
         {{"1", Entry{1, {{19002, 7}, {19004, 9}}, {{6, 1}}}}}},
        {"days in no order: a plain key's day wins, then the first other key text that keeps an amount",
         {map({{text("1"), item(integer(1),
                                {{integer(9), integer(1)}, {integer(3), integer(2)}, {text("3"), "\xF6"},
                                 {integer(5), integer(4)}, {text("+3"), integer(6)}, {text("07"), integer(8)},
                                 {text("+7"), integer(9)}, {text("07"), integer(10)}, {integer(1), integer(11)},
                                 {text("+1"), integer(12)}, {text("+4"), "\xF6"}, {text("04"), integer(13)},
                                 {integer(2), integer(14)}, {text("2"), integer(15)}, {text("+6"), integer(16)},
                                 {integer(6), "\xF6"}, {integer(8), integer(17)}, {text("08"), integer(18)},
                                 {integer(8), "\xF6"}})}})},
         {{"1", Entry{1, {{1, 11}, {2, 15}, {3, 6}, {4, 13}, {5, 4}, {6, 16}, {7, 10}, {8, 18}, {9, 1}}, {}}}}},
        {"a later field of an item replaces the earlier one",
         {map({{text("1"), map({{text("m"), integer(5)}, {text("h"), map({{text("1"), integer(1)}})},
                                {text("m"), "\xF6"}, {text("h"), integer(3)}})}})},
         {{"1", Entry{}}}},
        {"values of ignored keys are passed over whole",
         {map({{text("1"), map({{text("x"), map({{integer(1), integer(2)}})}, {text("m"), integer(5)}})}})},
         {{"1", Entry{5, {}, {}}}}},
        {"history that is no map, other keys ignored",
         {map({{text("1"), map({{text("m"), integer(5)}, {text("h"), array({integer(1)})}, {text("x"), integer(9)}})}})},
         {{"1", Entry{5, {}, {}}}}},
        {"chunk that is an array", {array({item(integer(1))})}, {}},
        {"item that is no map", {map({{text("1"), integer(5)}, {text("2"), item(integer(2))}})}, {{"2", Entry{2, {}, {}}}}},
        {"a key given twice keeps its last value",
         {map({{text("1"), item(integer(1))}, {text("1"), integer(5)}, {text("2"), integer(5)}, {text("2"), item(integer(2))}})},
         {{"2", Entry{2, {}, {}}}}},
        {"an item that is no map leaves an earlier chunk's entry",
         {map({{text("1"), item(integer(1))}}), map({{text("1"), integer(7)}})},
         {{"1", Entry{1, {}, {}}}}},
        {"byte-string keys and integer item keys",
         {map({{byteString("g:82054:377"), map({{byteString("m"), integer(9)}, {byteString("h"), map({{byteString("2130"), integer(8)}})}})},
               {integer(42), item(integer(4))}})},
         {{"g:82054:377", Entry{9, {{2130, 8}}, {}}}, {"42", Entry{4, {}, {}}}}},
        {"tagged values",
         {"\xC1" + map({{text("1"), "\xC1" + map({{text("h"), "\xC1" + map({{text("3"), integer(4)}})}})}})},
         {{"1", Entry{std::nullopt, {{3, 4}}, {}}}}},
        {"item stored as a CBOR string",
         {map({{text("70023"), text(item(integer(93445), {{text("1876"), integer(11)}}))},
               {text("5"), byteString(item(integer(5)))},
               {text("6"), text(array({}))}})},
         {{"70023", Entry{93445, {{1876, 11}}, {}}}, {"5", Entry{5, {}, {}}}}},
        {"item string that does not decode contributes nothing",
         {map({{text("1"), item(integer(1))}, {text("2"), item(integer(2))}}),
          map({{text("12345"), text("zz")}, {text("1"), text("\xA1\x61")}, {text("2"), text(map({{text("m"), "\x1C"}}))},
               {text("12346"), item(integer(300))}})},
         {{"1", Entry{1, {}, {}}}, {"2", Entry{2, {}, {}}}, {"12346", Entry{300, {}, {}}}}},
    };
    for (const Case& c : cases) {
        std::vector<OwnScanPrices> houses = scansOf(database(serializedHouse("Realm Horde", c.chunks)));
        ASSERT_EQ(houses.size(), 1u) << c.name;
        EXPECT_EQ(houses[0].entries, c.expected) << c.name;
    }
}

TEST(AuctionatorPrices, HouseStoredAsOneString) {
    std::string chunk = map({{text("12345"), item(integer(100), {{text("2000"), integer(100)}})}});
    std::vector<OwnScanPrices> houses =
        scansOf(database("[\"Realm Horde\"] = " + luaString(chunk) + ", [\"Empty Horde\"] = \"\\128\""));
    ASSERT_EQ(houseKeys(houses), (std::vector<std::string>{"Empty Horde", "Realm Horde"}));
    EXPECT_TRUE(houses[0].entries.empty());
    EXPECT_EQ(houses[1].entries, (std::map<std::string, Entry>{{"12345", Entry{100, {{2000, 100}}, {}}}}));
}

TEST(AuctionatorPrices, UndecodableChunksFail) {
    struct Case {
        const char* name;
        std::string chunk;
        std::string description;
    };
    const std::string valid = item(integer(1));
    const Case cases[] = {
        {"truncated string", "\x44" "ab", "CBOR decode error at byte 1: truncated string"},
        {"empty chunk", "", "CBOR decode error at byte 0: unexpected end"},
        {"error in an ignored key", map({{text("1"), map({{text("x"), "\x1C"}})}}),
         "CBOR decode error at byte 7: reserved additional info 28"},
        {"break where an item belongs", "\xBF" + text("1") + "\xFF", "CBOR decode error at byte 4: unsupported simple value 31"},
        {"deep nesting", map({{text("1"), std::string(1000, '\x81')}}), "CBOR decode error at byte 514: nesting deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        try {
            scansOf(database(serializedHouse("Realm Horde", {valid, c.chunk})));
            ADD_FAILURE() << c.name;
        } catch (const CBORError& error) {
            EXPECT_EQ(std::string(error.what()), c.description) << c.name;
        }
    }
}

TEST(AuctionatorPrices, AnOddItemDoesNotLoseTheAccount) {
    SavedVariablesFolder folder;
    folder.write("Syndicator.lua", R"lua(SYNDICATOR_DATA = { Characters = {
      ["A-Realm"] = { details = { character = "A", realm = "Realm", faction = "Horde" }, money = 10 } } })lua");
    const std::string chunk = map({{text("12345"), text("zz")}, {text("12346"), map({{text("m"), integer(300)}})}});
    folder.write("Auctionator.lua", database(serializedHouse("Realm Horde", {chunk})));
    AccountData account = SavedVariablesReader::read(folder.root.path, Date::fromSeconds(0));
    EXPECT_EQ(account.characters.size(), 1u);
    ASSERT_EQ(houseKeys(account.ownScans), std::vector<std::string>{"Realm Horde"});
    EXPECT_EQ(account.ownScans[0].entries, (std::map<std::string, Entry>{{"12346", Entry{300, {}, {}}}}));
}

TEST(AuctionatorPrices, VendorPrices) {
    LuaFile file = LuaParser::parseFile(R"lua(
AUCTIONATOR_VENDOR_PRICE_CACHE = {
  ["12345"] = 100, [678] = 5, ["9"] = "7", ["abc"] = 1, ["__dbversion"] = 1,
  ["+11"] = 2, ["13"] = 1732.4, ["14"] = 1e19, ["15"] = 0,
}
)lua");
    const std::map<int64_t, int64_t> expected = {{11, 2}, {15, 0}, {12345, 100}};
    EXPECT_EQ(SavedVariablesReader::vendorPrices(file), expected);
    EXPECT_TRUE(SavedVariablesReader::vendorPrices(LuaParser::parseFile("X = 1")).empty());
}

TEST(AuctionatorPrices, ReadCombinesTheFiles) {
    SavedVariablesFolder folder;
    folder.write("Syndicator.lua", R"lua(SYNDICATOR_DATA = { Characters = {
      ["A-Rich"] = { details = { character = "A", realm = "Rich", faction = "Horde" }, money = 10 } } })lua");
    std::string bigChunk = map({{text("1"), item(integer(1))}, {text("2"), item(integer(2))}});
    folder.write("Auctionator.lua",
                 database("[\"Rich Horde\"] = {}, " + serializedHouse("Big Horde", {bigChunk})) +
                     "\nAUCTIONATOR_VENDOR_PRICE_CACHE = { [\"5\"] = 50 }\n");
    AccountData account = SavedVariablesReader::read(folder.root.path, Date::fromSeconds(0));
    ASSERT_EQ(houseKeys(account.ownScans), (std::vector<std::string>{"Big Horde", "Rich Horde"}));
    ASSERT_NE(account.primaryScans(), nullptr);
    EXPECT_EQ(account.primaryScans()->houseKey, "Rich Horde");
    EXPECT_EQ(account.vendorPrices, (std::map<int64_t, int64_t>{{5, 50}}));
}
