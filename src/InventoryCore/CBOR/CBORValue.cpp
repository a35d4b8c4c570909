#include "InventoryCore/CBOR/CBORValue.h"

#include <algorithm>
#include <cmath>

#include "Platform/Numbers.h"

namespace hoardwell {

CBORMap::CBORMap(std::initializer_list<Pair> pairs) : CBORMap(std::vector<Pair>(pairs)) {}

CBORMap::CBORMap(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {
    std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
    size_t kept = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        if (i + 1 < pairs_.size() && pairs_[i + 1].first == pairs_[i].first) continue;
        if (kept != i) pairs_[kept] = std::move(pairs_[i]);
        ++kept;
    }
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(kept), pairs_.end());
}

const CBORValue* CBORMap::find(std::string_view key) const {
    auto found = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                  [](const Pair& pair, std::string_view k) { return pair.first < k; });
    return found != pairs_.end() && found->first == key ? &found->second : nullptr;
}

size_t CBORMap::size() const { return pairs_.size(); }
bool CBORMap::empty() const { return pairs_.empty(); }
const CBORMap::Pair* CBORMap::begin() const { return pairs_.data(); }
const CBORMap::Pair* CBORMap::end() const { return pairs_.data() + pairs_.size(); }

bool operator==(const CBORMap& a, const CBORMap& b) { return a.pairs_ == b.pairs_; }

std::optional<int64_t> CBORValue::integer() const {
    if (const int64_t* value = std::get_if<0>(&storage_)) return *value;
    if (const double* value = std::get_if<1>(&storage_)) {
        if (*value != std::round(*value)) return std::nullopt;
        return checkedInt64(*value);
    }
    return std::nullopt;
}

std::optional<double> CBORValue::floating() const {
    if (const double* value = std::get_if<1>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<bool> CBORValue::boolean() const {
    if (const bool* value = std::get_if<5>(&storage_)) return *value;
    return std::nullopt;
}

std::string cborKeyText(const CBORValue& key) {
    switch (key.kind()) {
        case CBORValue::Kind::integer: return integerText(*key.integer());
        case CBORValue::Kind::floating: return shortestText(*key.floating());
        case CBORValue::Kind::text: return *key.text();
        case CBORValue::Kind::boolean: return *key.boolean() ? "true" : "false";
        case CBORValue::Kind::array:
        case CBORValue::Kind::map:
        case CBORValue::Kind::null: return "";
    }
    return "";
}

}  // namespace hoardwell
