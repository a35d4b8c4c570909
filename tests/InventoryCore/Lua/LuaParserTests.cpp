/*
 * Checks LuaParser on whole files, single values and broken input by turning each result into
 * describe text and comparing strings. describeFile parses a source and joins every variable as
 * NAME=value, sorted by name. failure turns a LuaParseError into its message, or into "no failure"
 * when parsing succeeds. The table-driven cases cover statements, comments, string escapes, number
 * literals, error offsets, the nesting limit, repeated keys and very large inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "InventoryCore/Lua/LuaParser.h"
#include "InventoryCore/Lua/LuaDescription.h"

using namespace hoardwell;
using hoardwell::testing::describe;

namespace {

// Every variable of the file as "NAME=<value>", sorted by name.
std::string describeFile(const std::string& source) {
    // parseFile throws LuaParseError on bad input and this helper lets it escape, so callers that
    // expect success must catch it themselves, as ReadsFiles does.
    LuaFile file = LuaParser::parseFile(source);
    std::vector<std::string> parts;
    for (const auto& [name, value] : file.variables()) parts.push_back(std::string(name) + "=" + describe(value));
    // Sorting makes the text independent of the order in which variables() yields the names.
    std::sort(parts.begin(), parts.end());
    std::string text;
    // Parts are joined by single spaces, so a source with no variables gives an empty string,
    // which the first ReadsFiles case expects.
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// Only LuaParseError is caught; any other exception type passes through and fails the calling
// test.
std::string failure(const std::string& source) {
    try {
        LuaParser::parseFile(source);
    } catch (const LuaParseError& error) {
        return error.what();
    }
    return "no failure";
}

}  // namespace

TEST(LuaParser, ReadsFiles) {
    struct Case {
        std::string source;
        std::string expected;
    };
    // Read from the expectations: numbers always print with a fraction ("1.0"), and a later
    // assignment to a name replaces the earlier one. Statements may be separated by a comma, a
    // semicolon or nothing. Bare identifiers used as values become strings. Non-integer number
    // keys become text keys, while -0 and 2.0 become integer keys 0 and 2. true, {} and nil keys
    // all collapse into one text key. An unclosed long comment swallows the rest of the source,
    // and "--[=[" acts as a line comment.
    const Case cases[] = {
        {"", ""},
        {"A = 1, B = 2;", "A=1.0 B=2.0"},
        {"A = 1 B = 2", "A=1.0 B=2.0"},
        {"A = 1\nA = 'x'", "A=\"x\""},
        {"A = nil", "A=nil"},
        {"\r\nA = {\r\n[\"k\"] = true,\r\n}\r\n", "A={; 'k'=true}"},
        {"A = {1, 2, [5] = 3}", "A={1.0, 2.0; [5]=3.0}"},
        {"A = {[1] = \"a\", [2] = \"b\"}", "A={; [1]=\"a\", [2]=\"b\"}"},
        {"A = {nil, 1}", "A={nil, 1.0}"},
        {"A = {k = 1, k = 2}", "A={; 'k'=2.0}"},
        {"A = {[1.5] = 1, [0.1] = 2, [1e-05] = 3}", "A={; '0.1'=2.0, '1.5'=1.0, '1e-05'=3.0}"},
        {"A = {[-0] = 1, [2.0] = 2, [-3] = 3}", "A={; [-3]=3.0, [0]=1.0, [2]=2.0}"},
        {"A = {[true] = 1}", "A={; ''=1.0}"},
        {"A = {[{}] = 1, [nil] = 2}", "A={; ''=2.0}"},
        {"A = {[\"\\233\"] = 1, [\"\\195\\169\"] = 2}", "A={; '\xC3\xA9'=2.0}"},
        {"A = {1 2 3}", "A={1.0, 2.0, 3.0}"},
        {"A = {,,1;}", "A={1.0}"},
        {"A = {x = y}", "A={; 'x'=\"y\"}"},
        {"A = {x, y}", "A={\"x\", \"y\"}"},
        {"A = {{}, {{}}}", "A={{}, {{}}}"},
        {"faction = Horde", "faction=\"Horde\""},
        {"A = true B = false", "A=true B=false"},
        {"_a1 = 1", "_a1=1.0"},
        {"-- note\nA = 1", "A=1.0"},
        {"--[[ a\nb ]] A = 1", "A=1.0"},
        {"--[[ open", ""},
        {"--[=[ line comment\nA = 1", "A=1.0"},
        {"A = 1 -- trailing", "A=1.0"},
        {"A = --[[inline]] 2", "A=2.0"},
    };
    for (const Case& c : cases) {
        try {
            // The catch turns a throwing case into a failure that names its source, so the
            // remaining cases still run.
            EXPECT_EQ(describeFile(c.source), c.expected) << c.source;
        } catch (const LuaParseError& error) {
            ADD_FAILURE() << c.source << ": " << error.what();
        }
    }
}

TEST(LuaParser, ResolvesStringEscapes) {
    struct Case {
        std::string source;
        std::string bytes;
    };
    // Escapes are decimal, with at most three digits, and wrap at 256. "\0659" reads as \065
    // followed by '9', and "\300" gives 300-256 = 44, which is ','. "\256" gives 0, and "\1234"
    // reads as \123 ('{') followed by '4'. An unknown escape such as \x keeps the character after
    // the backslash. A backslash before a newline keeps the newline, and raw CR LF, NUL and 0xFF
    // bytes pass through unchanged.
    const Case cases[] = {
        {"A = 'a\\65\\0659\\300'", std::string("aAA9,")},
        {"A = '\\256'", std::string(1, '\0')},
        {"A = \"\\000\\r\\n\\\"\\\\\"", std::string("\0\r\n\"\\", 5)},
        {"A = '\\n\\t\\r\\a\\b\\f\\v'", "\n\t\r\a\b\f\v"},
        {"A = '\\x41'", "x41"},
        {"A = '\\'\\\"'", "'\""},
        {"A = \"it's\"", "it's"},
        {"A = 'say \"hi\"'", "say \"hi\""},
        {"A = 'line\\\nnext'", "line\nnext"},
        {"A = 'raw\r\nbreak'", "raw\r\nbreak"},
        {std::string("A = '\0\xff'", 8), std::string("\0\xff", 2)},
        {"A = '\\1234'", "{4"},
        {"A = 'a\\\\'", "a\\"},
        {"A = 'x\\'y' B = 1", "x'y"},
        {"A = '\\\\\\'\\\\'", "\\'\\"},
        {"A = ''", ""},
    };
    for (const Case& c : cases) {
        LuaFile file = LuaParser::parseFile(c.source);
        ASSERT_NE(file["A"], nullptr) << c.source;
        // The file must hold A; ASSERT_NE stops the case before a null pointer would be
        // dereferenced.
        EXPECT_EQ(file["A"]->bytes(), c.bytes) << c.source;
    }
}

TEST(LuaParser, ReadsNumbers) {
    struct Case {
        std::string literal;
        double value;
    };
    // Decimal literals that a double cannot hold exactly round to the nearest double:
    // 9007199254740993 is 2^53+1 and becomes 2^53. Exponents that are too large or too small
    // become infinity or zero. Hexadecimal literals may carry a sign after "0x", and the largest
    // one accepted is 0x7FFFFFFFFFFFFFFF; the failure cases below show that 0xFFFFFFFFFFFFFFFF is
    // refused.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"1.5", 1.5},
        {".5", 0.5},
        {"5.", 5},
        {"1e+5", 1e5},
        {"2E-3", 2e-3},
        {"1732.4", 1732.4},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"0x+10", 16},
        {"0x7FFFFFFFFFFFFFFF", 9223372036854775807.0},
        {"1e999", INFINITY},
        {"-1e999", -INFINITY},
        {"1e-999", 0},
        {"12345678901234567890", 12345678901234567890.0},
        {"9007199254740993", 9007199254740992.0},
    };
    for (const Case& c : cases) {
        // Each literal is read as the value of an assignment, so it goes through the same path as
        // any file.
        LuaFile file = LuaParser::parseFile("A = " + c.literal);
        ASSERT_NE(file["A"], nullptr);
        EXPECT_EQ(file["A"]->number(), c.value) << c.literal;
    }
}

TEST(LuaParser, ReportsFailuresWithTheirOffsets) {
    struct Case {
        std::string source;
        std::string description;
    };
    // Offsets count bytes from 0. For a missing '=' the offset points at the token that follows
    // the name, or at the end of the source. An unterminated string reports the end of the source.
    // Unexpected bytes are printed in decimal: 61 is '=', 91 is '[' and 64 is '@'. Number errors
    // report where the literal starts, together with the whole run of number characters it took,
    // such as "1..2" or "12ab". A space ends the literal, so "- 1" reports "-". '+' cannot start a
    // value at all, yet "-+1" is read as a failed number.
    const Case cases[] = {
        {"A", "Lua parse error at byte 1: expected ="},
        {"A 1", "Lua parse error at byte 2: expected ="},
        {"1 = 2", "Lua parse error at byte 0: expected a variable name"},
        {"A = 1 'x'", "Lua parse error at byte 6: expected a variable name"},
        {"A = ", "Lua parse error at byte 4: unexpected end of file"},
        {"A = 'abc", "Lua parse error at byte 8: unterminated string"},
        {"A = 'abc\\", "Lua parse error at byte 9: unterminated string"},
        {"A = 'abc\\'", "Lua parse error at byte 10: unterminated string"},
        {"A = 'a\\'b\\'", "Lua parse error at byte 11: unterminated string"},
        {"A = {1", "Lua parse error at byte 6: unterminated table"},
        {"A = {", "Lua parse error at byte 5: unterminated table"},
        {"A = {[1 = 2}", "Lua parse error at byte 8: expected ]"},
        {"A = {[1]", "Lua parse error at byte 8: expected ="},
        {"A = {[1] 2}", "Lua parse error at byte 9: expected ="},
        {"A = {[1", "Lua parse error at byte 7: expected ]"},
        {"A = {y == 1}", "Lua parse error at byte 7: unexpected byte 61"},
        {"A = [[text]]", "Lua parse error at byte 4: unexpected byte 91"},
        {"A = @", "Lua parse error at byte 4: unexpected byte 64"},
        {"A = \xC3\xA9", "Lua parse error at byte 4: unexpected byte 195"},
        {"A = \f1", "Lua parse error at byte 4: unexpected byte 12"},
        {"A = 0x", "Lua parse error at byte 4: invalid number 0x"},
        {"A = 0xFFFFFFFFFFFFFFFF", "Lua parse error at byte 4: invalid number 0xFFFFFFFFFFFFFFFF"},
        {"A = 0xx1", "Lua parse error at byte 4: invalid number 0xx1"},
        {"A = 1..2", "Lua parse error at byte 4: invalid number 1..2"},
        {"A = - 1", "Lua parse error at byte 4: invalid number -"},
        {"A = 1e", "Lua parse error at byte 4: invalid number 1e"},
        {"A = 1e+", "Lua parse error at byte 4: invalid number 1e+"},
        {"A = +-1", "Lua parse error at byte 4: unexpected byte 43"},
        {"A = {-+1}", "Lua parse error at byte 5: invalid number -+1"},
        {"A = 12ab", "Lua parse error at byte 4: invalid number 12ab"},
        {"A = {1, 2, .}", "Lua parse error at byte 11: invalid number ."},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.source), c.description) << c.source;
}

TEST(LuaParser, RefusesDeepNestingWithoutExhaustingTheStack) {
    // The limit is read from the parser, but the message checked below spells out 512, so the two
    // must agree.
    const int limit = LuaParser::maxTableDepth;
    // Exactly limit opening braces, each one closed, must parse without error.
    std::string allowed = "A = " + std::string(static_cast<size_t>(limit), '{') + std::string(static_cast<size_t>(limit), '}');
    EXPECT_NO_THROW(LuaParser::parseFile(allowed));

    std::string tooDeep = "A = " + std::string(static_cast<size_t>(limit) + 1, '{');
    // The failing brace is the first one past the limit: its offset is 4 bytes for "A = " plus
    // limit braces before it.
    EXPECT_EQ(failure(tooDeep), "Lua parse error at byte " + std::to_string(4 + limit) + ": tables nested deeper than 512 levels");

    // Nesting through bracketed keys counts as well.
    std::string keys = "A = ";
    // Each "{[" begins a table whose first key is another table. Depth therefore grows without any
    // '{' run, and the limit is reached long before the input ends. Only the prefix and the reason
    // are checked, not the offset.
    for (int i = 0; i < 100000; ++i) keys += "{[";
    EXPECT_EQ(failure(keys).rfind("Lua parse error at byte ", 0), 0u);
    EXPECT_NE(failure(keys).find("tables nested deeper than 512 levels"), std::string::npos);
}

TEST(LuaParser, ParseValueReadsOneValueAndIgnoresTheRest) {
    // parseValue stops after one value, so the trailing text, even an invalid "]]", is never read.
    // Leading comments and whitespace are skipped, and empty input throws.
    EXPECT_EQ(describe(LuaParser::parseValue("{1, x = 'y'} trailing ]]").value()), "{1.0; 'x'=\"y\"}");
    EXPECT_EQ(describe(LuaParser::parseValue("  -- c\n 12").value()), "12.0");
    EXPECT_THROW(LuaParser::parseValue(""), LuaParseError);
}

TEST(LuaParser, ALaterFieldReplacesAnEarlierOneInTablesOfAnySize) {
    // Each key given twice, all first values before all second ones; large tables are
    // ordered differently from small ones.
    for (int keys : {3, 16, 20, 200}) {
        // For keys = 3 the source is "A = {k0 = 'first', k1 = 'first', k2 = 'first', k0 =
        // 'second', ...}". It ends with ", }", so a trailing separator must also be accepted.
        std::string source = "A = {";
        for (const char* value : {"'first'", "'second'"})
            for (int i = 0; i < keys; ++i) source += "k" + hoardwell::integerText(i) + " = " + value + ", ";
        const LuaFile file = LuaParser::parseFile(source + "}");
        const LuaTable* table = file["A"]->table();
        ASSERT_NE(table, nullptr);
        // A repeated key must leave one field, so named() holds exactly as many fields as there
        // are distinct keys.
        EXPECT_EQ(table->named().size(), static_cast<size_t>(keys)) << keys;
        for (int i = 0; i < keys; ++i) EXPECT_EQ((*table)["k" + hoardwell::integerText(i)]->text(), "second") << keys << " " << i;
    }
}

TEST(LuaParser, LargeAndManyTablesKeepTheirContents) {
    // Enough tables and items to fill several storage blocks and one block of its own.
    std::string source = "BIG = {";
    // The source ends with "100000,}", so a trailing comma is also accepted at this size.
    for (int i = 1; i <= 100000; ++i) source += hoardwell::integerText(i) + ",";
    source += "} MANY = {";
    for (int i = 1; i <= 20000; ++i) source += "{" + hoardwell::integerText(i) + ", k = 'v" + hoardwell::integerText(i) + "'},";
    source += "}";
    LuaFile file = LuaParser::parseFile(source);

    const LuaTable* big = file["BIG"]->table();
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->array().size(), 100000u);
    EXPECT_EQ(big->array()[0].integer(), 1);
    EXPECT_EQ(big->array()[99999].integer(), 100000);

    const LuaTable* many = file["MANY"]->table();
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->array().size(), 20000u);
    // Indices are spread over the first item, the last item and several in between.
    for (int i : {0, 1, 4095, 12345, 19999}) {
        const LuaTable* item = many->array()[static_cast<size_t>(i)].table();
        ASSERT_NE(item, nullptr) << i;
        // (*item)[1] finds the inner table's first array item, and ["k"] finds its named field.
        EXPECT_EQ((*item)[1]->integer(), i + 1);
        EXPECT_EQ((*item)["k"]->text(), "v" + hoardwell::integerText(i + 1));
    }
}
