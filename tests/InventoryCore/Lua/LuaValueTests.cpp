/*
 * Checks LuaTable lookups and sequences, and LuaValue accessors and equality, on values read by
 * LuaParser::parseValue and rendered by describe. describeAll joins rendered values with spaces,
 * so a whole sequence can be compared as one string.
 */
#include <gtest/gtest.h>

#include "InventoryCore/Lua/LuaParser.h"
#include "InventoryCore/Lua/LuaDescription.h"

using namespace hoardwell;
using hoardwell::testing::describe;

namespace {

std::string describeAll(const std::vector<LuaValue>& values) {
    std::string text;
    for (const LuaValue& value : values) text += (text.empty() ? "" : " ") + describe(value);
    return text;
}

}  // namespace

TEST(LuaTable, SequenceSubscriptAndNamed) {
    struct Case {
        std::string source;
        std::string sequence;
    };
    // From these cases, sequence() gives the array items and then the integer fields above the
    // array length, in key order and with gaps skipped: [5] and [9] follow 'a', 'b'. Keys 0 and
    // -1, the text key '3', and an integer field hidden by an array item are all left out.
    const Case cases[] = {
        {"{1, 2, [5] = 3}", "1.0 2.0 3.0"},
        {"{[1] = 'a', [2] = 'b'}", "\"a\" \"b\""},
        {"{[0] = 'z', 'a'}", "\"a\""},
        {"{[-1] = 'n', [2] = 'b', [1] = 'a', ['3'] = 'text'}", "\"a\" \"b\""},
        {"{'a', 'b', [9] = 'd', [5] = 'c', [1] = 'hidden'}", "\"a\" \"b\" \"c\" \"d\""},
        {"{nil, 1}", "nil 1.0"},
        {"{k = 1}", ""},
    };
    for (const Case& c : cases) {
        LuaParsedValue parsed = LuaParser::parseValue(c.source);
        ASSERT_NE(parsed.value().table(), nullptr) << c.source;
        EXPECT_EQ(describeAll(parsed.value().table()->sequence()), c.sequence) << c.source;
    }

    LuaParsedValue parsed = LuaParser::parseValue("{1, 2, [5] = 3, [1] = 'shadowed', name = 'n', ['1'] = 'text one'}");
    const LuaTable& table = *parsed.value().table();
    // An integer subscript finds integer fields, and a missing index gives nullptr.
    EXPECT_EQ(describe(*table[5]), "3.0");
    EXPECT_EQ(table[3], nullptr);
    // table[1] yields the array item, not the [1] field; that field is reachable only through
    // field(LuaKey::integer(1)).
    EXPECT_EQ(describe(*table[1]), "1.0");
    EXPECT_EQ(describe(*table["1"]), "\"text one\"");
    EXPECT_EQ(describe(*table["name"]), "\"n\"");
    EXPECT_EQ(table["missing"], nullptr);
    EXPECT_EQ(describe(*table.field(LuaKey::integer(1))), "\"shadowed\"");
    std::vector<std::string> named;
    // named() lists only the text keys, in key order, so "1" comes before "name".
    for (const LuaField& field : table.named()) named.push_back(std::string(*field.key.text()));
    EXPECT_EQ(named, (std::vector<std::string>{"1", "name"}));
}

TEST(LuaValue, Accessors) {
    struct Case {
        std::string source;
        std::optional<int64_t> integer;
        std::optional<std::string> text;
    };
    // 9e18 and -9e18 give no integer while 8.9e18 does, so the integer range ends between them. -0
    // reads as 0. text() returns UTF-8: the single byte \233 gives the same text as \195\169. In
    // the last string case, bytes that are not valid UTF-8 each become the two-byte form of the
    // same code point.
    const Case cases[] = {
        {"9e18", std::nullopt, std::nullopt},
        {"-9e18", std::nullopt, std::nullopt},
        {"8.9e18", 8900000000000000000, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"-0", 0, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"'12'", std::nullopt, "12"},
        {"'\\195\\169'", std::nullopt, "\xC3\xA9"},
        {"'\\233'", std::nullopt, "\xC3\xA9"},
        {"'\\237\\160\\128'", std::nullopt, "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"true", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        LuaParsedValue parsed = LuaParser::parseValue(c.source);
        EXPECT_EQ(parsed.value().integer(), c.integer) << c.source;
        EXPECT_EQ(parsed.value().text(), c.text) << c.source;
    }
    LuaParsedValue flag = LuaParser::parseValue("false");
    EXPECT_EQ(flag.value().boolean(), false);
    EXPECT_EQ(flag.value().number(), std::nullopt);
    EXPECT_EQ(flag.value().table(), nullptr);
    EXPECT_TRUE(LuaParser::parseValue("nil").value().isNone());
}

TEST(LuaValue, EqualityComparesContents) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    // Equality ignores separators and repeated keys. It separates an integer field from an array
    // item and a text key from an integer key, compares bytes after a NUL, and treats 0 and -0 as
    // equal.
    const Case cases[] = {
        {"{1, {x = 'y'}}", "{1; {x = \"y\"}}", true},
        {"{k = 1, k = 2}", "{k = 2}", true},
        {"{[1] = 'a'}", "{'a'}", false},
        {"{['1'] = 'a'}", "{[1] = 'a'}", false},
        {"'a\\0b'", "'a\\0c'", false},
        {"1", "'1'", false},
        {"nil", "nil", true},
        {"0", "-0", true},
    };
    for (const Case& c : cases) {
        LuaParsedValue a = LuaParser::parseValue(c.a), b = LuaParser::parseValue(c.b);
        EXPECT_EQ(a.value() == b.value(), c.equal) << c.a << " vs " << c.b;
    }
}
