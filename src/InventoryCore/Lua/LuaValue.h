#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hoardwell {

class LuaTable;

// One parsed Lua value. Values are small handles: strings and tables live in the storage of
// the parse result that produced them (LuaFile, LuaParsedValue) and stay valid as long as it.
class LuaValue {
public:
    enum class Kind : uint8_t { string, number, boolean, table, none };

    LuaValue() = default;  // none
    static LuaValue string(const char* bytes, uint32_t length);
    static LuaValue number(double value);
    static LuaValue boolean(bool value);
    static LuaValue table(const LuaTable* table);

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == Kind::none; }

    std::optional<std::string_view> bytes() const;
    // The bytes as UTF-8, or read as ISO Latin-1 when they are not valid UTF-8.
    std::optional<std::string> text() const;
    std::optional<double> number() const;
    // A whole number of magnitude below 9 × 10^18.
    std::optional<int64_t> integer() const;
    std::optional<bool> boolean() const;
    const LuaTable* table() const { return kind_ == Kind::table ? table_ : nullptr; }

    friend bool operator==(const LuaValue& a, const LuaValue& b);

private:
    Kind kind_ = Kind::none;
    uint32_t length_ = 0;
    union {
        const char* bytes_;
        double number_;
        bool boolean_;
        const LuaTable* table_ = nullptr;
    };
};

// A table key: text or a signed 64-bit integer. The text "1" and the integer 1 differ.
class LuaKey {
public:
    enum class Kind : uint8_t { integer, string };

    static LuaKey integer(int64_t value);
    // The key refers to the text's bytes; they must outlive it.
    static LuaKey string(std::string_view text);

    Kind kind() const { return kind_; }
    std::optional<int64_t> integer() const;
    std::optional<std::string_view> text() const;

    friend bool operator==(const LuaKey& a, const LuaKey& b);
    // Integers first in ascending order, then texts, shorter ones first and equally long
    // ones in byte order.
    friend bool operator<(const LuaKey& a, const LuaKey& b);

private:
    Kind kind_ = Kind::integer;
    uint32_t length_ = 0;
    union {
        const char* text_;
        int64_t integer_ = 0;
    };
};

struct LuaField {
    LuaKey key;
    LuaValue value;

    friend bool operator==(const LuaField&, const LuaField&) = default;
};

// The positional items of a table constructor and its keyed items. Keyed items are held
// sorted by key, each key once.
class LuaTable {
public:
    LuaTable(std::span<const LuaValue> array, std::span<const LuaField> fields) : array_(array), fields_(fields) {}

    std::span<const LuaValue> array() const { return array_; }
    std::span<const LuaField> fields() const { return fields_; }

    const LuaValue* field(const LuaKey& key) const;
    // The field under the text key.
    const LuaValue* operator[](std::string_view key) const;
    // Array item i - 1 for 1 <= i <= the array length, else the field under the integer key.
    const LuaValue* operator[](int64_t index) const;

    // The array, then the values of integer keys above the array length in ascending order.
    std::vector<LuaValue> sequence() const;
    // The fields with text keys.
    std::span<const LuaField> named() const;

    friend bool operator==(const LuaTable& a, const LuaTable& b);

private:
    std::span<const LuaValue> array_;
    std::span<const LuaField> fields_;
};

}  // namespace hoardwell
