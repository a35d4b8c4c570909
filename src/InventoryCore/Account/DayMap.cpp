#include "InventoryCore/Account/DayMap.h"

#include <algorithm>

namespace hoardwell {

namespace {

bool dayBefore(const DayMap::value_type& pair, int64_t day) { return pair.first < day; }

}  // namespace

DayMap::DayMap(std::initializer_list<value_type> pairs) {
    days_.reserve(pairs.size());
    for (const value_type& pair : pairs)
        if (!contains(pair.first)) insert_or_assign(pair.first, pair.second);
}

DayMap::const_iterator DayMap::find(int64_t day) const {
    auto found = std::lower_bound(days_.begin(), days_.end(), day, dayBefore);
    if (found == days_.end() || found->first != day) return end();
    return days_.data() + (found - days_.begin());
}

void DayMap::insert_or_assign(int64_t day, int64_t amount) { (*this)[day] = amount; }

int64_t& DayMap::operator[](int64_t day) {
    // Days mostly arrive in ascending order.
    if (days_.empty() || days_.back().first < day) return days_.emplace_back(day, 0).second;
    auto found = std::lower_bound(days_.begin(), days_.end(), day, dayBefore);
    if (found == days_.end() || found->first != day) found = days_.insert(found, value_type(day, 0));
    return found->second;
}

}  // namespace hoardwell
