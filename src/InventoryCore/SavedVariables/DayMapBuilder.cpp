#include "InventoryCore/SavedVariables/DayMapBuilder.h"

#include <algorithm>
#include <utility>

namespace hoardwell {

namespace {

using DayAmount = DayMapBuilder::DayAmount;

// Two lists of days in ascending order in one. Where both hold a day the second decides,
// unless `firstWins`; a day whose deciding pair has no amount is left out.
DayMap merged(const DayMap& first, const std::vector<DayAmount>& second, bool firstWins) {
    DayMap result;
    result.reserve(first.size() + second.size());
    auto a = first.begin();
    auto b = second.begin();
    while (a != first.end() || b != second.end()) {
        if (b == second.end() || (a != first.end() && a->first < b->day)) {
            result[a->first] = a->second;
            ++a;
            continue;
        }
        const bool both = a != first.end() && a->first == b->day;
        if (both && firstWins)
            result[a->first] = a->second;
        else if (b->amount)
            result[b->day] = *b->amount;
        if (both) ++a;
        ++b;
    }
    return result;
}

}  // namespace

void DayMapBuilder::addPlain(int64_t day, std::optional<int64_t> amount) {
    // Above every day so far, no earlier pair has this key: a pair without an amount has
    // nothing to take away.
    if (days_.empty() || days_.rbegin()->first < day) {
        if (amount) days_[day] = *amount;
        return;
    }
    late_.push_back(DayAmount{day, amount});
}

void DayMapBuilder::addOther(int64_t day, std::string_view text, std::optional<int64_t> amount) {
    others_.push_back(OtherPair{day, std::string(text), amount, others_.size()});
}

DayMap DayMapBuilder::take() {
    settleLatePairs();
    settleOtherPairs();
    return std::move(days_);
}

// A late pair came after every pair of its day in days_, so the last late pair of a day
// decides it.
void DayMapBuilder::settleLatePairs() {
    if (late_.empty()) return;
    std::stable_sort(late_.begin(), late_.end(), [](const DayAmount& a, const DayAmount& b) { return a.day < b.day; });
    std::vector<DayAmount> lastOfDay;
    for (auto pair = late_.begin(); pair != late_.end(); ++pair)
        if (pair + 1 == late_.end() || (pair + 1)->day != pair->day) lastOfDay.push_back(*pair);
    late_ = {};
    days_ = merged(days_, lastOfDay, false);
}

void DayMapBuilder::settleOtherPairs() {
    if (others_.empty()) return;
    // By key, each key's pairs in the order they came.
    std::stable_sort(others_.begin(), others_.end(), [](const OtherPair& a, const OtherPair& b) {
        return a.day != b.day ? a.day < b.day : a.text < b.text;
    });
    // Per day: the amount of the key that came first among those whose last pair has one.
    std::vector<DayAmount> chosen;
    size_t chosenOrder = 0;
    for (auto first = others_.begin(); first != others_.end();) {
        auto last = first;
        while (last + 1 != others_.end() && (last + 1)->day == first->day && (last + 1)->text == first->text) ++last;
        if (last->amount) {
            const bool sameDay = !chosen.empty() && chosen.back().day == first->day;
            if (!sameDay) {
                chosen.push_back(DayAmount{first->day, last->amount});
                chosenOrder = first->order;
            } else if (first->order < chosenOrder) {
                chosen.back().amount = last->amount;
                chosenOrder = first->order;
            }
        }
        first = last + 1;
    }
    others_ = {};
    days_ = merged(days_, chosen, true);
}

}  // namespace hoardwell
