#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "InventoryCore/SavedVariables/AuctionatorScanChunk.h"
#include "InventoryCore/SavedVariables/CBORWriting.h"
#include "Platform/Numbers.h"
#include "TestSupport/Patience.h"

using namespace hoardwell;
using namespace hoardwell::testing::cbor;

namespace {

using Entry = OwnScanPrices::Entry;

// A price for each day that no simple rule of the reader could produce by accident.
int64_t priceOf(int64_t day) { return day * 7919 % 1000003; }

struct LongHistory {
    const char* name;
    std::string chunk;
    std::vector<std::pair<int64_t, int64_t>> days;  // what the history must hold, by day
};

// One item whose "h" map has `count` keys, made by `key` from 1..count in the given order.
template <typename Key>
LongHistory longHistory(const char* name, int64_t count, bool descending, Key key) {
    LongHistory history{name, {}, {}};
    std::string pairs = head(5, static_cast<uint64_t>(count));
    for (int64_t i = 1; i <= count; ++i) {
        const int64_t day = descending ? count + 1 - i : i;
        pairs += key(day) + integer(priceOf(day));
        history.days.emplace_back(day, priceOf(day));
    }
    std::sort(history.days.begin(), history.days.end());
    history.chunk = head(5, 1) + text("12345") + head(5, 1) + text("h") + pairs;
    return history;
}

}  // namespace

// Histories far longer than Auctionator keeps, in the key forms and orders a file may hold.
// Each must read whole, and within patience, which only a time growing with the square of
// the length would run out.
TEST(AuctionatorLongHistory, ReadsWholeAndInTimeGrowingWithItsLength) {
    const LongHistory cases[] = {
        longHistory("160,000 signed text keys", 160'000, false, [](int64_t day) { return text("+" + integerText(day)); }),
        longHistory("160,000 signed text keys, latest first", 160'000, true,
                    [](int64_t day) { return text("+" + integerText(day)); }),
        longHistory("640,000 integer keys, latest first", 640'000, true, [](int64_t day) { return integer(day); }),
        longHistory("640,000 text keys, latest first", 640'000, true, [](int64_t day) { return text(integerText(day)); }),
    };
    for (const LongHistory& c : cases) {
        SCOPED_TRACE(c.name);
        auto reading = std::async(std::launch::async, [&] {
            std::map<std::string, Entry> entries;
            addScanChunk(c.chunk, entries);
            return entries;
        });
        ASSERT_EQ(reading.wait_for(hoardwell::testing::patience), std::future_status::ready)
            << "still reading after " << hoardwell::testing::patience.count() / 1000 << " s";
        const std::map<std::string, Entry> entries = reading.get();
        ASSERT_EQ(entries.size(), 1u);
        const Entry& entry = entries.begin()->second;
        ASSERT_EQ(entry.history.size(), c.days.size());
        EXPECT_TRUE(std::equal(entry.history.begin(), entry.history.end(), c.days.begin(), c.days.end()));
        for (int64_t day : {int64_t{1}, int64_t{2}, int64_t{77'777}, static_cast<int64_t>(c.days.size())}) {
            ASSERT_TRUE(entry.history.contains(day)) << day;
            EXPECT_EQ(entry.history.find(day)->second, priceOf(day)) << day;
        }
    }
}

// Short day maps in every order, with keys of every form read as the same few days, some
// given again and some without an amount, against the rules worked out pair by pair: a
// later pair with the same key replaces the earlier one (without an amount it takes the
// day away); integer keys and texts that are their day's own decimal text are one key per
// day and decide it; otherwise the first other text that keeps an amount does.
TEST(AuctionatorDayMaps, PairsInAnyOrderSettleAsReadOneByOne) {
    struct Pair {
        int form;  // 0: integer key, 1: its decimal text, 2: with a leading "0", 3: with a "+" unless negative
        int64_t day;
        std::optional<int64_t> amount;

        std::string keyText() const {
            const std::string digits = integerText(day < 0 ? -day : day);
            const std::string sign = day < 0 ? "-" : form == 3 ? "+" : "";
            return sign + (form == 2 ? "0" : "") + digits;
        }
    };
    std::mt19937 random(31);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<Pair> pairs(random() % 40);
        for (Pair& pair : pairs) {
            pair.form = static_cast<int>(random() % 4);
            pair.day = static_cast<int64_t>(random() % 10) - 3;
            if (random() % 4 != 0) pair.amount = static_cast<int64_t>(random() % 1000);
        }

        std::map<int64_t, std::optional<int64_t>> plain;
        std::vector<std::pair<std::string, Pair>> others;  // by first appearance
        std::string encoded = head(5, pairs.size());
        for (const Pair& pair : pairs) {
            encoded += pair.form == 0 ? integer(pair.day) : text(pair.keyText());
            encoded += pair.amount ? integer(*pair.amount) : std::string("\xF6");
            if (pair.form == 0 || pair.keyText() == integerText(pair.day)) {
                plain[pair.day] = pair.amount;
                continue;
            }
            auto same = std::find_if(others.begin(), others.end(), [&](const auto& o) { return o.first == pair.keyText(); });
            if (same != others.end())
                same->second.amount = pair.amount;
            else
                others.emplace_back(pair.keyText(), pair);
        }
        std::map<int64_t, int64_t> expected;
        for (const auto& [day, amount] : plain)
            if (amount) expected[day] = *amount;
        for (const auto& [keyText, pair] : others)
            if (pair.amount && !plain[pair.day]) expected.emplace(pair.day, *pair.amount);

        std::map<std::string, Entry> entries;
        addScanChunk(head(5, 1) + text("1") + head(5, 1) + text("h") + encoded, entries);
        ASSERT_EQ(entries.size(), 1u);
        const DayMap& history = entries.begin()->second.history;
        const std::vector<std::pair<int64_t, int64_t>> expectedDays(expected.begin(), expected.end());
        ASSERT_TRUE(std::equal(history.begin(), history.end(), expectedDays.begin(), expectedDays.end()))
            << "trial " << trial;
    }
}
