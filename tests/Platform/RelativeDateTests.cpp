#include <gtest/gtest.h>

#include <cmath>

#include "Platform/RelativeDate.h"

using namespace hoardwell;

TEST(RelativeDate, NamesTheLargestDifferingUnitInTheLocale) {
    const Date now{1797422400};  // 2026-12-16 12:00 UTC
    EXPECT_EQ(relativeDateText(now, now, "en_US"), "now");
    EXPECT_EQ(relativeDateText(now.adding(-300), now, "en_US"), "5 minutes ago");
    EXPECT_EQ(relativeDateText(now.adding(42 * 60), now, "en_GB"), "in 42 minutes");
    EXPECT_EQ(relativeDateText(now.adding(-3 * 3600), now, "de_DE"), "vor 3 Stunden");
    // The POSIX locale reads as American English, not as ICU's bare root wording.
    EXPECT_EQ(relativeDateText(now.adding(-3600), now, "C"), "1 hour ago");
    EXPECT_EQ(relativeDateText(now.adding(-3600), now, "POSIX"), "1 hour ago");
    EXPECT_EQ(relativeDateText(now.adding(-3600), now, ""), "1 hour ago");
    EXPECT_EQ(relativeDateText(Date{std::nan("")}, now, "en_US"), "now");
    EXPECT_FALSE(relativeDateText(now.adding(-1e30), now, "en_US").empty());
}
