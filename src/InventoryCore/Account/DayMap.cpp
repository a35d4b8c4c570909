#include "InventoryCore/Account/DayMap.h"

namespace hoardwell {

namespace {

bool dayBefore(const DayMap::value_type& pair, int64_t day) { return pair.first < day; }

}  // namespace

DayMap::DayMap(std::initializer_list<value_type> pairs) {
    reserve(pairs.size());
    for (const value_type& pair : pairs)
        if (!contains(pair.first)) insert_or_assign(pair.first, pair.second);
}

DayMap::DayMap(const DayMap& other) {
    reserve(other.size_);
    std::copy(other.begin(), other.end(), data());
    size_ = other.size_;
}

DayMap::DayMap(DayMap&& other) noexcept { *this = std::move(other); }

DayMap& DayMap::operator=(const DayMap& other) {
    if (this != &other) *this = DayMap(other);
    return *this;
}

DayMap& DayMap::operator=(DayMap&& other) noexcept {
    if (this == &other) return *this;
    heap_ = std::move(other.heap_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, inlineDays);
    if (!heap_) inline_ = other.inline_;
    return *this;
}

DayMap::const_iterator DayMap::find(int64_t day) const {
    const_iterator found = std::lower_bound(begin(), end(), day, dayBefore);
    return found != end() && found->first == day ? found : end();
}

void DayMap::reserve(size_t count) {
    if (count > capacity_) moveTo(count);
}

void DayMap::insert_or_assign(int64_t day, int64_t amount) { (*this)[day] = amount; }

int64_t& DayMap::operator[](int64_t day) {
    value_type* first = data();
    // Days mostly arrive in ascending order.
    value_type* found = size_ == 0 || first[size_ - 1].first < day
                            ? first + size_
                            : std::lower_bound(first, first + size_, day, dayBefore);
    if (found != first + size_ && found->first == day) return found->second;
    const size_t position = static_cast<size_t>(found - first);
    if (size_ == capacity_) {
        moveTo(capacity_ * 2);
        first = data();
    }
    std::move_backward(first + position, first + size_, first + size_ + 1);
    first[position] = value_type(day, 0);
    ++size_;
    return first[position].second;
}

void DayMap::erase(int64_t day) {
    const_iterator found = find(day);
    if (found == end()) return;
    value_type* first = data();
    const size_t position = static_cast<size_t>(found - first);
    std::move(first + position + 1, first + size_, first + position);
    --size_;
}

void DayMap::moveTo(size_t capacity) {
    auto grown = std::make_unique<value_type[]>(capacity);
    std::copy(begin(), end(), grown.get());
    heap_ = std::move(grown);
    capacity_ = capacity;
}

}  // namespace hoardwell
