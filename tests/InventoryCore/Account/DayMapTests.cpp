#include <gtest/gtest.h>

#include "InventoryCore/Account/DayMap.h"

using namespace hoardwell;

namespace {

std::vector<std::pair<int64_t, int64_t>> pairsOf(const DayMap& days) { return {days.begin(), days.end()}; }

}  // namespace

TEST(DayMap, KeepsDaysInOrderEachOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> assignments;
        std::vector<std::pair<int64_t, int64_t>> expected;
    };
    const Case cases[] = {
        {"ascending", {{1, 10}, {2, 20}, {5, 50}}, {{1, 10}, {2, 20}, {5, 50}}},
        {"descending", {{5, 50}, {2, 20}, {1, 10}}, {{1, 10}, {2, 20}, {5, 50}}},
        {"into the middle", {{1, 10}, {9, 90}, {4, 40}, {-3, -30}}, {{-3, -30}, {1, 10}, {4, 40}, {9, 90}}},
        {"later assignment wins", {{4, 1}, {2, 2}, {4, 3}, {2, 4}}, {{2, 4}, {4, 3}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        DayMap days;
        for (auto [day, amount] : c.assignments) days.insert_or_assign(day, amount);
        EXPECT_EQ(pairsOf(days), c.expected) << c.name;
        EXPECT_EQ(days.size(), c.expected.size()) << c.name;
        EXPECT_EQ(days.empty(), c.expected.empty()) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(*days.rbegin(), c.expected.back()) << c.name;
        }
    }
}

TEST(DayMap, LooksUpLikeAMap) {
    DayMap days{{7, 70}, {3, 30}, {7, 71}};
    EXPECT_EQ(pairsOf(days), (std::vector<std::pair<int64_t, int64_t>>{{3, 30}, {7, 70}}));
    ASSERT_NE(days.find(7), days.end());
    EXPECT_EQ(days.find(7)->second, 70);
    EXPECT_EQ(days.find(5), days.end());
    EXPECT_TRUE(days.contains(3));
    EXPECT_FALSE(days.contains(4));
    days[4] += 5;
    days[3] += 1;
    EXPECT_EQ(pairsOf(days), (std::vector<std::pair<int64_t, int64_t>>{{3, 31}, {4, 5}, {7, 70}}));
    EXPECT_EQ(days, (DayMap{{3, 31}, {4, 5}, {7, 70}}));
    EXPECT_NE(days, (DayMap{{3, 31}, {4, 5}}));
}

TEST(DayMap, CopiesAndMovesKeepTheirDays) {
    const std::vector<std::vector<std::pair<int64_t, int64_t>>> cases = {
        {},
        {{2040, 100}},
        {{2040, 100}, {2041, 90}},
        {{2040, 100}, {2041, 90}, {2042, 80}, {2043, 70}, {2044, 60}},
    };
    for (const auto& pairs : cases) {
        DayMap original;
        for (auto [day, amount] : pairs) original[day] = amount;

        DayMap copied(original);
        EXPECT_EQ(pairsOf(copied), pairs);
        copied[1] = 1;
        EXPECT_EQ(pairsOf(original), pairs) << "a copy shares nothing with its source";

        DayMap moved(std::move(copied));
        EXPECT_EQ(moved.size(), pairs.size() + 1);
        EXPECT_EQ(*moved.begin(), (std::pair<int64_t, int64_t>{1, 1}));

        DayMap assigned{{7, 7}, {8, 8}, {9, 9}};
        assigned = original;
        EXPECT_EQ(pairsOf(assigned), pairs);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.size(), pairs.size() + 1);
        assigned[3000] = 5;
        EXPECT_EQ(assigned.rbegin()->first, 3000);
        EXPECT_EQ(pairsOf(original), pairs);
    }
}

TEST(DayMap, ErasesOnlyTheGivenDay) {
    DayMap few{{1, 10}, {2, 20}};
    few.erase(3);
    few.erase(1);
    EXPECT_EQ(pairsOf(few), (std::vector<std::pair<int64_t, int64_t>>{{2, 20}}));
    few.erase(2);
    EXPECT_TRUE(few.empty());

    DayMap many{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};
    many.erase(3);
    many.erase(5);
    many.erase(1);
    EXPECT_EQ(pairsOf(many), (std::vector<std::pair<int64_t, int64_t>>{{2, 20}, {4, 40}}));
    many[3] = 33;
    EXPECT_EQ(pairsOf(many), (std::vector<std::pair<int64_t, int64_t>>{{2, 20}, {3, 33}, {4, 40}}));
}
