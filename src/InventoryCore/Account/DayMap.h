#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace hoardwell {

// Day number (AuctionatorDay) to an amount: a price in copper or a quantity. Reads like a
// std::map in ascending day order, but keeps its pairs in one sorted array: a house holds
// tens of thousands of these small maps, and one allocation each instead of one per day
// makes reading the own scans several times cheaper.
class DayMap {
public:
    using value_type = std::pair<int64_t, int64_t>;
    using const_iterator = const value_type*;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    DayMap() = default;
    // As with std::map, the first pair of a day given twice is kept.
    DayMap(std::initializer_list<value_type> pairs);

    const_iterator begin() const { return days_.data(); }
    const_iterator end() const { return days_.data() + days_.size(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    size_t size() const { return days_.size(); }
    bool empty() const { return days_.empty(); }

    const_iterator find(int64_t day) const;
    bool contains(int64_t day) const { return find(day) != end(); }

    void reserve(size_t count) { days_.reserve(count); }
    // Sets the amount of the day, adding the day when it is new.
    void insert_or_assign(int64_t day, int64_t amount);
    int64_t& operator[](int64_t day);

    friend bool operator==(const DayMap&, const DayMap&) = default;

private:
    std::vector<value_type> days_;
};

}  // namespace hoardwell
