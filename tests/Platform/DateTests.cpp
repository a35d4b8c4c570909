#include <gtest/gtest.h>

#include "Platform/Date.h"

using namespace hoardwell;

TEST(Date, FormatsAndParsesISO8601) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {1797422981, "2026-12-16T12:09:41Z"},
        {-86400, "1969-12-31T00:00:00Z"},
        {4102444799, "2099-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatISO8601(Date{c.seconds}), c.text);
        EXPECT_EQ(parseISO8601(c.text), Date{c.seconds}) << c.text;
    }
}

TEST(Date, FormattingDropsFractionsTowardThePast) {
    EXPECT_EQ(formatISO8601(Date{59.999}), "1970-01-01T00:00:59Z");
    EXPECT_EQ(formatISO8601(Date{-0.5}), "1969-12-31T23:59:59Z");
}

TEST(Date, ParsesFractionsAndOffsets) {
    EXPECT_EQ(parseISO8601("1970-01-01T00:00:01.5Z"), Date{1.5});
    EXPECT_EQ(parseISO8601("1970-01-01T02:00:00+02:00"), Date{0});
    EXPECT_EQ(parseISO8601("1969-12-31T22:00:00-02:00"), Date{0});
}

TEST(Date, RejectsMalformedText) {
    for (const char* text : {"", "1970-01-01", "1970-01-01T00:00:00", "1970-13-01T00:00:00Z",
                             "1970-01-01T00:00:00Zjunk", "1970-01-01T00:00:00.Z", "197O-01-01T00:00:00Z"})
        EXPECT_FALSE(parseISO8601(text).has_value()) << text;
}

TEST(Date, ExtremeValuesDoNotCrash) {
    EXPECT_FALSE(formatISO8601(Date{1e300}).empty());
    EXPECT_FALSE(formatISO8601(Date{-1e300}).empty());
    EXPECT_FALSE(formatISO8601(Date{std::numeric_limits<double>::quiet_NaN()}).empty());
}

TEST(Date, WholeSecondsFormReadsBackEveryWrittenDate) {
    for (double seconds : {0.0, 951782400.0, -62135596800.0, -62198755200.0, 253402300800.0, 1e15})
        EXPECT_EQ(parseISO8601WholeSecondsUTC(formatISO8601(Date{seconds})), Date{seconds}) << seconds;
    for (const char* text : {"1970-01-01T00:00:00.5Z", "1970-01-01T01:00:00+01:00", "1970-01-01T00:00:00",
                             "2026-02-29T00:00:00Z", "2026-12-16T12:00:60Z", "02026-12-16T12:00:00Z"})
        EXPECT_FALSE(parseISO8601WholeSecondsUTC(text)) << text;
    EXPECT_EQ(parseISO8601WholeSecondsUTC("2024-02-29T00:00:00Z"), Date{1709164800});
    EXPECT_EQ(parseISO8601("10000-01-01T00:00:00Z"), Date{253402300800});
}
