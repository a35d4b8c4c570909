#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace hoardwell {

// Day number (AuctionatorDay) to an amount: a price in copper or a quantity. Reads like a
// std::map in ascending day order, but keeps its pairs in one sorted array: a house holds
// tens of thousands of these small maps, most with one or two days, so those days live in
// the map itself and only longer ones take an allocation.
class DayMap {
public:
    using value_type = std::pair<int64_t, int64_t>;
    using const_iterator = const value_type*;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    DayMap() = default;
    // As with std::map, the first pair of a day given twice is kept.
    DayMap(std::initializer_list<value_type> pairs);
    DayMap(const DayMap& other);
    DayMap(DayMap&& other) noexcept;
    DayMap& operator=(const DayMap& other);
    DayMap& operator=(DayMap&& other) noexcept;
    ~DayMap() = default;

    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const_iterator find(int64_t day) const;
    bool contains(int64_t day) const { return find(day) != end(); }

    void reserve(size_t count);
    // Sets the amount of the day, adding the day when it is new.
    void insert_or_assign(int64_t day, int64_t amount);
    int64_t& operator[](int64_t day);
    void erase(int64_t day);

    friend bool operator==(const DayMap& a, const DayMap& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr size_t inlineDays = 2;

    value_type* data() { return heap_ ? heap_.get() : inline_.data(); }
    const value_type* data() const { return heap_ ? heap_.get() : inline_.data(); }
    void moveTo(size_t capacity);

    std::unique_ptr<value_type[]> heap_;
    size_t size_ = 0;
    size_t capacity_ = inlineDays;
    std::array<value_type, inlineDays> inline_{};
};

}  // namespace hoardwell
