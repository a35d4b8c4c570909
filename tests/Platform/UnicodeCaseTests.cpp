#include <gtest/gtest.h>

#include "Platform/UnicodeCase.h"

using namespace hoardwell;

TEST(UnicodeCase, CapitalizedStartsEveryWordInUpperCase) {
    EXPECT_EQ(capitalized("death knight"), "Death Knight");
    EXPECT_EQ(capitalized("DEMON HUNTER"), "Demon Hunter");
    EXPECT_EQ(capitalized("horde"), "Horde");
    EXPECT_EQ(capitalized("élan vital"), "Élan Vital");
    EXPECT_EQ(capitalized(""), "");
}
