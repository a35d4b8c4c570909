#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "CLI/MostValuableItems.h"

using namespace hoardwell;
using hoardwell::cli::MostValuableItems;

namespace {

ValuedItem itemWorth(size_t index, int64_t value) {
    ValuedItem item;
    item.id = std::to_string(index);
    item.value = value;
    return item;
}

std::vector<std::string> idsOf(const std::vector<ValuedItem>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.id);
    return ids;
}

}  // namespace

TEST(MostValuableItems, KeepsWhatAStableSortOfAllWouldShowFirst) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> value(0, 9);  // many ties
    for (size_t limit : {0, 1, 3, 10, 200}) {
        std::vector<ValuedItem> all;
        for (size_t index = 0; index < 100; ++index) all.push_back(itemWorth(index, value(random)));
        const auto matches = [](const ValuedItem& item) { return item.value != 4; };

        std::vector<ValuedItem> expected;
        std::copy_if(all.begin(), all.end(), std::back_inserter(expected), matches);
        const size_t matching = expected.size();
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
        expected.resize(std::min(limit, expected.size()));

        MostValuableItems selection(matches, limit);
        for (size_t index = 0; index < all.size(); ++index) selection.take(index, ValuedItem(all[index]));
        EXPECT_EQ(selection.matching(), matching) << limit;
        EXPECT_EQ(idsOf(std::move(selection).best()), idsOf(expected)) << limit;
    }
}

TEST(MostValuableItems, IndexZeroStartsOver) {
    MostValuableItems selection([](const ValuedItem&) { return true; }, 2);
    selection.take(0, itemWorth(0, 5));
    selection.take(1, itemWorth(1, 50));
    selection.take(0, itemWorth(0, 5));
    selection.take(1, itemWorth(1, 7));
    EXPECT_EQ(selection.matching(), 2u);
    EXPECT_EQ(idsOf(std::move(selection).best()), (std::vector<std::string>{"1", "0"}));
}
