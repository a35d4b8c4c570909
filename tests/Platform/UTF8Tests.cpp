#include <gtest/gtest.h>

#include "Platform/UTF8.h"

using namespace hoardwell;

TEST(UTF8, ValidityAndRepair) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        bool valid;
        std::string repaired;
    };
    const Case cases[] = {
        {"", true, ""},
        {"plain ASCII text, long enough for whole words", true, "plain ASCII text, long enough for whole words"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9"},
        {"\xE2\x82\xAC and \xF0\x9F\x98\x80", true, "\xE2\x82\xAC and \xF0\x9F\x98\x80"},
        {"\xC3(", false, replacement + "("},
        {"\xC0\xAF", false, replacement + replacement},                // overlong
        {"\xE0\x80\xAF", false, replacement + replacement + replacement},  // overlong
        {"\xED\xA0\x80", false, replacement + replacement + replacement},  // surrogate
        {"\xF4\x90\x80\x80", false, replacement + replacement + replacement + replacement},  // above U+10FFFF
        {"\xE2\x82", false, replacement},                               // truncated, one maximal subpart
        {"\xF0\x9F\x98", false, replacement},
        {"\xE2\x82x", false, replacement + "x"},
        {"\x80\xBF", false, replacement + replacement},
        {"12345678\xFF", false, "12345678" + replacement},
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(replacingInvalidUTF8(c.bytes), c.repaired) << c.bytes;
        EXPECT_EQ(utf8OrLatin1(c.bytes), c.valid ? c.bytes : latin1ToUTF8(c.bytes)) << c.bytes;
    }
    EXPECT_EQ(latin1ToUTF8("\xE9t\xE9 \xFF"), "\xC3\xA9t\xC3\xA9 \xC3\xBF");
}
