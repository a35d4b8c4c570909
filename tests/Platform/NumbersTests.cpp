#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "Platform/Numbers.h"

using namespace hoardwell;

TEST(Numbers, ParseInt64AcceptsOnlySignAndDigits) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"+42", 42},
        {"-42", -42},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt64(c.text), c.value) << c.text;
}

TEST(Numbers, CheckedInt64RefusesWhatCannotBeRepresented) {
    EXPECT_EQ(checkedInt64(12.9), 12);
    EXPECT_EQ(checkedInt64(-12.9), -12);
    EXPECT_EQ(checkedInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(checkedInt64(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(checkedInt64(std::nan("")), std::nullopt);
    EXPECT_EQ(checkedInt64(INFINITY), std::nullopt);
}

TEST(Numbers, SaturatingArithmetic) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingAdd(min, -1), min);
    EXPECT_EQ(saturatingSubtract(min, 1), min);
    EXPECT_EQ(saturatingSubtract(max, -1), max);
    EXPECT_EQ(saturatingMultiply(max / 2, 3), max);
    EXPECT_EQ(saturatingMultiply(max / 2, -3), min);
    EXPECT_EQ(saturatingMultiply(-4, -5), 20);
    EXPECT_EQ(saturatingRound(2.5), 3);
    EXPECT_EQ(saturatingRound(-2.5), -3);
    EXPECT_EQ(saturatingRound(1e300), max);
    EXPECT_EQ(saturatingRound(-INFINITY), min);
    EXPECT_EQ(saturatingRound(std::nan("")), 0);
}

TEST(Numbers, ShortestTextReadsLikeCommonJSONWriters) {
    // Expected texts are Python's repr() of the same doubles.
    const std::pair<double, const char*> cases[] = {
        {5, "5.0"},
        {0.1, "0.1"},
        {-1732.4, "-1732.4"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {-0.0001, "-0.0001"},
        {0.00025, "0.00025"},
        {0.00009999999999999999, "9.999999999999999e-05"},
        {1e-05, "1e-05"},
        {1e-07, "1e-07"},
        {5e-324, "5e-324"},
        {100000.0, "100000.0"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.2345678901234568e17, "1.2345678901234568e+17"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {INFINITY, "inf"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(shortestText(value), text);
}

TEST(Numbers, ShortestTextRoundTrips) {
    // Any bit pattern, and magnitudes around the switch between the two notations.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(1, 2);
    std::uniform_int_distribution<int> exponent(-20, 60);
    for (int i = 0; i < 100000; ++i) {
        const double value = i % 2 ? std::bit_cast<double>(random()) : std::ldexp(mantissa(random), exponent(random));
        if (!std::isfinite(value)) continue;
        EXPECT_EQ(parseDouble(shortestText(value)), value) << shortestText(value);
    }
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(parseDouble("1.5x"), std::nullopt);
}

TEST(Numbers, FixedTextRoundsLikePrintfWithoutNegativeZero) {
    // Expected texts from C's printf "%.*f", except that a rounded zero carries no sign.
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.25, 1, "1.2"},   {2.5, 0, "2"},     {3.5, 0, "4"},   {0.125, 2, "0.12"},
        {1.35, 1, "1.4"},   {9.95, 1, "9.9"},  {-2.5, 0, "-2"}, {12.0, 1, "12.0"},
        {-0.4, 0, "0"},     {-0.04, 1, "0.0"}, {-0.0, 1, "0.0"},
        {1e30, 0, "1000000000000000019884624838656"},
        {std::nan(""), 1, "nan"}, {INFINITY, 0, "inf"}, {-INFINITY, 2, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}
