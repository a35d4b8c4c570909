#include <gtest/gtest.h>

#include <cmath>

#include "InventoryCore/CBOR/CBORDecoder.h"
#include "Platform/Numbers.h"

using namespace hoardwell;

namespace {

std::string bytesFromHex(std::string_view hex) {
    std::string bytes;
    int pending = -1;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) continue;
        if (pending < 0) {
            pending = digit;
        } else {
            bytes += static_cast<char>(pending * 16 + digit);
            pending = -1;
        }
    }
    return bytes;
}

std::string describe(const CBORValue& value) {
    switch (value.kind()) {
        case CBORValue::Kind::integer: return integerText(*value.integer());
        case CBORValue::Kind::floating: return shortestText(*value.floating());
        case CBORValue::Kind::text: return "\"" + *value.text() + "\"";
        case CBORValue::Kind::boolean: return *value.boolean() ? "true" : "false";
        case CBORValue::Kind::null: return "null";
        case CBORValue::Kind::array: {
            std::string text = "[";
            for (const CBORValue& item : *value.array()) text += (text.size() > 1 ? ", " : "") + describe(item);
            return text + "]";
        }
        case CBORValue::Kind::map: {
            std::string text = "{";
            for (const auto& [key, item] : *value.map())
                text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + describe(item);
            return text + "}";
        }
    }
    return "?";
}

std::string decoded(std::string_view hex) {
    try {
        return describe(CBORDecoder::decode(bytesFromHex(hex)));
    } catch (const CBORError& error) {
        return error.what();
    }
}

}  // namespace

TEST(CBORDecoder, DecodesItems) {
    struct Case {
        const char* hex;
        const char* expected;
    };
    const Case cases[] = {
        {"01 02", "1"},
        {"00", "0"},
        {"17", "23"},
        {"18 18", "24"},
        {"19 01 00", "256"},
        {"1A 00 01 6D 05", "93445"},
        {"1B 7F FF FF FF FF FF FF FF", "9223372036854775807"},
        {"20", "-1"},
        {"38 63", "-100"},
        {"3B 7F FF FF FF FF FF FF FE", "-9223372036854775807"},
        {"43 61 62 63", "\"abc\""},
        {"63 C3 A9 21", "\"\xC3\xA9!\""},
        {"62 C3 28", "\"\xEF\xBF\xBD(\""},
        {"41 80", "\"\xEF\xBF\xBD\""},
        {"5F 41 61 61 62 FF", "\"ab\""},
        {"7F FF", "\"\""},
        {"60", "\"\""},
        {"80", "[]"},
        {"83 01 02 03", "[1, 2, 3]"},
        {"9F 01 02 FF", "[1, 2]"},
        {"9F FF", "[]"},
        {"A1 01 02", "{\"1\": 2}"},
        {"A2 61 6B 01 61 6B 02", "{\"k\": 2}"},
        {"A2 01 00 61 31 05", "{\"1\": 5}"},
        {"A1 20 00", "{\"-1\": 0}"},
        {"A1 F5 00", "{\"true\": 0}"},
        {"A1 F4 00", "{\"false\": 0}"},
        {"A1 F6 00", "{\"\": 0}"},
        {"A1 80 00", "{\"\": 0}"},
        {"A1 A0 00", "{\"\": 0}"},
        {"A1 F9 3C 00 00", "{\"1.0\": 0}"},
        {"A1 FB 3F B9 99 99 99 99 99 9A 00", "{\"0.1\": 0}"},
        {"A1 44 32 31 33 30 01", "{\"2130\": 1}"},
        {"BF 61 6B 01 FF", "{\"k\": 1}"},
        {"BF FF", "{}"},
        {"C1 18 2A", "42"},
        {"DF 01", "1"},
        {"D8 20 01", "1"},
        {"F4", "false"},
        {"F5", "true"},
        {"F6", "null"},
        {"F7", "null"},
        {"F9 3C 00", "1.0"},
        {"F9 7C 00", "inf"},
        {"F9 FC 00", "-inf"},
        {"FA 3F C0 00 00", "1.5"},
        {"FB 3F F8 00 00 00 00 00 00", "1.5"},
        {"A2 64 31 38 37 36 0B 64 31 38 37 31 0E", "{\"1871\": 14, \"1876\": 11}"},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.hex), c.expected) << c.hex;
}

TEST(CBORDecoder, ReportsFailuresWithTheirOffsets) {
    struct Case {
        const char* hex;
        const char* description;
    };
    const Case cases[] = {
        {"", "CBOR decode error at byte 0: unexpected end"},
        {"1B FF FF FF FF FF FF FF FF", "CBOR decode error at byte 9: bad unsigned integer"},
        {"1F", "CBOR decode error at byte 1: bad unsigned integer"},
        {"3B 7F FF FF FF FF FF FF FF", "CBOR decode error at byte 9: bad negative integer"},
        {"3F", "CBOR decode error at byte 1: bad negative integer"},
        {"19 01", "CBOR decode error at byte 1: truncated integer"},
        {"81 1A 00", "CBOR decode error at byte 2: truncated integer"},
        {"1C", "CBOR decode error at byte 1: reserved additional info 28"},
        {"9E", "CBOR decode error at byte 1: reserved additional info 30"},
        {"44 61 62", "CBOR decode error at byte 1: truncated string"},
        {"5A FF FF FF FF 00", "CBOR decode error at byte 5: truncated string"},
        {"7F 7F", "CBOR decode error at byte 2: nested indefinite"},
        {"7F 61 61", "CBOR decode error at byte 3: unexpected end"},
        {"5F 5C", "CBOR decode error at byte 2: reserved additional info 28"},
        {"5F 42 61", "CBOR decode error at byte 2: truncated string"},
        {"9F 01", "CBOR decode error at byte 2: unexpected end"},
        {"9B 00 00 00 00 FF FF FF FF 01", "CBOR decode error at byte 10: unexpected end"},
        {"82 01", "CBOR decode error at byte 2: unexpected end"},
        {"A1 01", "CBOR decode error at byte 2: unexpected end"},
        {"BF 61 6B FF", "CBOR decode error at byte 4: unsupported simple value 31"},
        {"BF 61 6B 01", "CBOR decode error at byte 4: unexpected end"},
        {"C1", "CBOR decode error at byte 1: unexpected end"},
        {"DC 01", "CBOR decode error at byte 1: reserved additional info 28"},
        {"F8 20", "CBOR decode error at byte 1: unsupported simple value 24"},
        {"FF", "CBOR decode error at byte 1: unsupported simple value 31"},
        {"E0", "CBOR decode error at byte 1: unsupported simple value 0"},
        {"F3", "CBOR decode error at byte 1: unsupported simple value 19"},
        {"FC", "CBOR decode error at byte 1: unsupported simple value 28"},
        {"F9 3C", "CBOR decode error at byte 1: truncated integer"},
        {"FA 3F C0 00", "CBOR decode error at byte 1: truncated integer"},
        {"FB 3F F8", "CBOR decode error at byte 1: truncated integer"},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.hex), c.description) << c.hex;
}

TEST(CBORDecoder, RefusesDeepNestingWithoutExhaustingTheStack) {
    const size_t limit = CBORDecoder::maxNestingDepth;
    std::string allowed(limit, '\x81');
    allowed += '\x01';
    EXPECT_NO_THROW(CBORDecoder::decode(allowed));

    struct Case {
        char container;
        const char* what;
    };
    for (Case c : {Case{'\x81', "arrays"}, Case{'\x9F', "indefinite arrays"}, Case{'\xC1', "tags"}}) {
        std::string deep(100000, c.container);
        try {
            CBORDecoder::decode(deep);
            ADD_FAILURE() << c.what;
        } catch (const CBORError& error) {
            EXPECT_EQ(error.offset(), limit) << c.what;
            EXPECT_EQ(error.message(), "nesting deeper than 512 levels") << c.what;
        }
    }
    std::string maps;
    for (int i = 0; i < 100000; ++i) maps += "\xA1\x01";
    try {
        CBORDecoder::decode(maps);
        ADD_FAILURE() << "maps";
    } catch (const CBORError& error) {
        EXPECT_EQ(error.offset(), 2 * limit);
    }
}

TEST(CBORDecoder, HalfFloats) {
    struct Case {
        uint16_t bits;
        double value;
    };
    const Case cases[] = {
        {0x3C00, 1.0},      {0xBC00, -1.0},        {0x0001, std::ldexp(1.0, -24)}, {0x0000, 0.0},
        {0x8000, -0.0},     {0x3555, 0.333251953125}, {0x7BFF, 65504.0},           {0x0400, std::ldexp(1.0, -14)},
        {0x7C00, INFINITY}, {0xFC00, -INFINITY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBORDecoder::halfFloat(c.bits), c.value) << c.bits;
        EXPECT_EQ(std::signbit(CBORDecoder::halfFloat(c.bits)), std::signbit(c.value)) << c.bits;
    }
    for (uint16_t nan : {uint16_t{0x7E00}, uint16_t{0xFE00}, uint16_t{0x7C01}}) {
        double value = CBORDecoder::halfFloat(nan);
        EXPECT_TRUE(std::isnan(value));
        EXPECT_FALSE(std::signbit(value));
    }
}

TEST(CBORValue, Accessors) {
    EXPECT_EQ(CBORValue::floating(3.0).integer(), 3);
    EXPECT_EQ(CBORValue::floating(2.5).integer(), std::nullopt);
    EXPECT_EQ(CBORValue::floating(1e300).integer(), std::nullopt);
    EXPECT_EQ(CBORValue::floating(INFINITY).integer(), std::nullopt);
    EXPECT_EQ(CBORValue::floating(NAN).integer(), std::nullopt);
    EXPECT_EQ(CBORValue::text("3").integer(), std::nullopt);
    EXPECT_EQ(CBORValue::integer(-4).integer(), -4);
    EXPECT_EQ(CBORValue::array({}).map(), nullptr);
    EXPECT_NE(CBORValue::map({}).map(), nullptr);
    EXPECT_EQ(CBORDecoder::decode(bytesFromHex("F9 7E 00")).kind(), CBORValue::Kind::floating);
    EXPECT_NE(CBORValue::floating(NAN), CBORValue::floating(NAN));
    EXPECT_NE(CBORValue::integer(1), CBORValue::floating(1.0));
    CBORValue decodedMap = CBORDecoder::decode(bytesFromHex("A3 61 62 01 61 61 02 61 62 03"));
    ASSERT_NE(decodedMap.map(), nullptr);
    EXPECT_EQ(decodedMap.map()->size(), 2u);
    EXPECT_EQ(decodedMap.map()->find("b")->integer(), 3);
    EXPECT_EQ(decodedMap.map()->find("a")->integer(), 2);
    EXPECT_EQ(decodedMap.map()->find("c"), nullptr);
    EXPECT_EQ(CBORDecoder::decode(bytesFromHex("A2 61 61 01 61 62 82 F5 F6")),
              CBORValue::map({{"a", CBORValue::integer(1)},
                              {"b", CBORValue::array({CBORValue::boolean(true), CBORValue::null()})}}));
}
