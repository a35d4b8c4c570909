#include "InventoryCore/Lua/LuaValue.h"

#include <algorithm>
#include <cmath>

#include "Platform/UTF8.h"

namespace hoardwell {

LuaValue LuaValue::string(const char* bytes, uint32_t length) {
    LuaValue value;
    value.kind_ = Kind::string;
    value.length_ = length;
    value.bytes_ = bytes;
    return value;
}

LuaValue LuaValue::number(double number) {
    LuaValue value;
    value.kind_ = Kind::number;
    value.number_ = number;
    return value;
}

LuaValue LuaValue::boolean(bool flag) {
    LuaValue value;
    value.kind_ = Kind::boolean;
    value.boolean_ = flag;
    return value;
}

LuaValue LuaValue::table(const LuaTable* table) {
    LuaValue value;
    value.kind_ = Kind::table;
    value.table_ = table;
    return value;
}

std::optional<std::string_view> LuaValue::bytes() const {
    if (kind_ != Kind::string) return std::nullopt;
    return std::string_view(bytes_, length_);
}

std::optional<std::string> LuaValue::text() const {
    if (kind_ != Kind::string) return std::nullopt;
    return utf8OrLatin1(std::string_view(bytes_, length_));
}

std::optional<double> LuaValue::number() const {
    if (kind_ != Kind::number) return std::nullopt;
    return number_;
}

std::optional<int64_t> LuaValue::integer() const {
    if (kind_ != Kind::number) return std::nullopt;
    if (number_ != std::round(number_) || !(std::fabs(number_) < 9e18)) return std::nullopt;
    return static_cast<int64_t>(number_);
}

std::optional<bool> LuaValue::boolean() const {
    if (kind_ != Kind::boolean) return std::nullopt;
    return boolean_;
}

bool operator==(const LuaValue& a, const LuaValue& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case LuaValue::Kind::string: return *a.bytes() == *b.bytes();
        case LuaValue::Kind::number: return a.number_ == b.number_;
        case LuaValue::Kind::boolean: return a.boolean_ == b.boolean_;
        case LuaValue::Kind::table: return a.table_ == b.table_ || *a.table_ == *b.table_;
        case LuaValue::Kind::none: return true;
    }
    return false;
}

LuaKey LuaKey::integer(int64_t value) {
    LuaKey key;
    key.kind_ = Kind::integer;
    key.integer_ = value;
    return key;
}

LuaKey LuaKey::string(std::string_view text) {
    LuaKey key;
    key.kind_ = Kind::string;
    key.length_ = static_cast<uint32_t>(text.size());
    key.text_ = text.data();
    return key;
}

std::optional<int64_t> LuaKey::integer() const {
    if (kind_ != Kind::integer) return std::nullopt;
    return integer_;
}

std::optional<std::string_view> LuaKey::text() const {
    if (kind_ != Kind::string) return std::nullopt;
    return std::string_view(text_, length_);
}

bool operator==(const LuaKey& a, const LuaKey& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == LuaKey::Kind::integer) return a.integer_ == b.integer_;
    return std::string_view(a.text_, a.length_) == std::string_view(b.text_, b.length_);
}

bool operator<(const LuaKey& a, const LuaKey& b) {
    if (a.kind_ != b.kind_) return a.kind_ == LuaKey::Kind::integer;
    if (a.kind_ == LuaKey::Kind::integer) return a.integer_ < b.integer_;
    // Length first: most comparisons end there, and text keys need no particular order.
    if (a.length_ != b.length_) return a.length_ < b.length_;
    return std::string_view(a.text_, a.length_) < std::string_view(b.text_, b.length_);
}

const LuaValue* LuaTable::field(const LuaKey& key) const {
    auto found = std::lower_bound(fields_.begin(), fields_.end(), key,
                                  [](const LuaField& field, const LuaKey& k) { return field.key < k; });
    if (found == fields_.end() || !(found->key == key)) return nullptr;
    return &found->value;
}

const LuaValue* LuaTable::operator[](std::string_view key) const { return field(LuaKey::string(key)); }

const LuaValue* LuaTable::operator[](int64_t index) const {
    if (index >= 1 && static_cast<uint64_t>(index) <= array_.size()) return &array_[static_cast<size_t>(index - 1)];
    return field(LuaKey::integer(index));
}

std::vector<LuaValue> LuaTable::sequence() const {
    std::vector<LuaValue> values(array_.begin(), array_.end());
    const int64_t arrayLength = static_cast<int64_t>(array_.size());
    for (const LuaField& item : fields_) {
        std::optional<int64_t> index = item.key.integer();
        if (!index) break;  // integer keys come first
        if (*index > arrayLength) values.push_back(item.value);
    }
    return values;
}

std::span<const LuaField> LuaTable::named() const {
    auto firstText = std::partition_point(fields_.begin(), fields_.end(), [](const LuaField& item) {
        return item.key.kind() == LuaKey::Kind::integer;
    });
    return fields_.subspan(static_cast<size_t>(firstText - fields_.begin()));
}

bool operator==(const LuaTable& a, const LuaTable& b) {
    return std::equal(a.array_.begin(), a.array_.end(), b.array_.begin(), b.array_.end()) &&
           std::equal(a.fields_.begin(), a.fields_.end(), b.fields_.begin(), b.fields_.end());
}

}  // namespace hoardwell
