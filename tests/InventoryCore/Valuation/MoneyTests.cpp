#include <gtest/gtest.h>

#include <limits>

#include "InventoryCore/Valuation/Money.h"
#include "InventoryCore/Valuation/ScopedTimeZone.h"

using namespace hoardwell;
using hoardwell::testing::ScopedTimeZone;

namespace {

Date utc(long long year, int month, int day, int hour = 0, int minute = 0) {
    return dateFromCivilUTC(CivilTime{year, month, day, hour, minute, 0});
}

}  // namespace

TEST(Money, FormatShowsGoldSilverAndCopperParts) {
    struct Case {
        int64_t copper;
        const char* text;
    };
    const Case cases[] = {
        {0, "0c"},
        {5, "5c"},
        {100, "1s"},
        {12345, "1g 23s 45c"},
        {10000, "1g"},
        {10001, "1g 1c"},
        {99999, "9g 99s 99c"},
        {100000, "10g"},
        {100050, "10g"},
        {100099, "10g"},
        {123456789, "12345g 67s"},
        {-250, "-2s 50c"},
        {-100050, "-10g"},
        {std::numeric_limits<int64_t>::max(), "922337203685477g 58s"},
        {std::numeric_limits<int64_t>::min(), "-922337203685477g 58s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Money::format(c.copper), c.text) << c.copper;
}

TEST(Money, ShortFormPicksWholeGoldOneDecimalOrSilver) {
    struct Case {
        int64_t copper;
        const char* text;
    };
    const Case cases[] = {
        {1234567, "123g"},
        {1235000, "124g"},  // a half rounds away from zero
        {-1235000, "-124g"},
        {995000, "99.5g"},
        {999999, "100.0g"},  // the one-decimal branch is chosen before rounding
        {10000, "1.0g"},
        {9999, "99s"},
        {50, "0s"},
        {-150, "-1s"},
        {-2000000, "-200g"},
        {std::numeric_limits<int64_t>::max(), "922337203685478g"},
        {std::numeric_limits<int64_t>::min(), "-922337203685478g"},
    };
    for (const auto& c : cases) EXPECT_EQ(Money::shortForm(c.copper), c.text) << c.copper;
}

TEST(Money, DayIsBritishDayAndMonthInTheLocalTimeZone) {
    ScopedTimeZone zone("UTC");
    struct Case {
        Date date;
        const char* text;
    };
    const Case cases[] = {
        {utc(2026, 3, 5, 12), "5 Mar"},   {utc(2026, 1, 31), "31 Jan"}, {utc(2026, 6, 1), "1 Jun"},
        {utc(2026, 9, 9), "9 Sept"},      {utc(2026, 12, 16), "16 Dec"}, {utc(2024, 2, 29), "29 Feb"},
        {utc(2026, 7, 4), "4 Jul"},       {utc(2026, 8, 20), "20 Aug"},
    };
    for (const auto& c : cases) EXPECT_EQ(Money::day(c.date), c.text) << c.text;
}

TEST(Money, DayFollowsTheTimeZoneNotTheLanguage) {
    const Date justAfterMidnight = utc(2026, 3, 5, 0, 30);
    {
        ScopedTimeZone zone("America/New_York");
        EXPECT_EQ(Money::day(justAfterMidnight), "4 Mar");
    }
    {
        ScopedTimeZone zone("Asia/Tokyo");
        EXPECT_EQ(Money::day(utc(2026, 9, 30, 20)), "1 Oct");
    }
}

TEST(Money, DayOfAnAbsurdDateStillGivesText) {
    ScopedTimeZone zone("UTC");
    EXPECT_FALSE(Money::day(Date{1e300}).empty());
    EXPECT_FALSE(Money::day(Date{-1e300}).empty());
    EXPECT_FALSE(Money::day(Date{std::numeric_limits<double>::quiet_NaN()}).empty());
    EXPECT_EQ(Money::day(Date{std::numeric_limits<double>::quiet_NaN()}), "1 Jan");
}
