#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hoardwell {

class CBORValue;

// Text keys to values, each key once, held sorted by key. Built from pairs in the order they
// were read: a later pair replaces an earlier one with the same key.
class CBORMap {
public:
    using Pair = std::pair<std::string, CBORValue>;

    CBORMap() = default;
    CBORMap(std::initializer_list<Pair> pairs);
    explicit CBORMap(std::vector<Pair> pairs);

    // Defined where CBORValue is complete: Pair must not be instantiated before that.
    const CBORValue* find(std::string_view key) const;
    size_t size() const;
    bool empty() const;
    const Pair* begin() const;
    const Pair* end() const;

    friend bool operator==(const CBORMap& a, const CBORMap& b);

private:
    std::vector<Pair> pairs_;
};

// One decoded CBOR data item. Byte strings become text like text strings, and map keys of
// every kind become text.
class CBORValue {
public:
    enum class Kind : uint8_t { integer, floating, text, array, map, boolean, null };
    using Array = std::vector<CBORValue>;
    using Map = CBORMap;

    CBORValue() : storage_(nullptr) {}
    static CBORValue integer(int64_t value) { return CBORValue(Storage(std::in_place_index<0>, value)); }
    static CBORValue floating(double value) { return CBORValue(Storage(std::in_place_index<1>, value)); }
    static CBORValue text(std::string value) { return CBORValue(Storage(std::in_place_index<2>, std::move(value))); }
    static CBORValue array(Array value) { return CBORValue(Storage(std::in_place_index<3>, std::move(value))); }
    static CBORValue map(Map value) { return CBORValue(Storage(std::in_place_index<4>, std::move(value))); }
    static CBORValue boolean(bool value) { return CBORValue(Storage(std::in_place_index<5>, value)); }
    static CBORValue null() { return CBORValue(); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }

    // An integer, or a floating-point value that is a whole number within the 64-bit range.
    std::optional<int64_t> integer() const;
    std::optional<double> floating() const;
    const std::string* text() const { return std::get_if<2>(&storage_); }
    const Array* array() const { return std::get_if<3>(&storage_); }
    const Map* map() const { return std::get_if<4>(&storage_); }
    std::optional<bool> boolean() const;

    friend bool operator==(const CBORValue&, const CBORValue&) = default;

private:
    using Storage = std::variant<int64_t, double, std::string, Array, Map, bool, std::nullptr_t>;
    explicit CBORValue(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

// The text a map key of this value becomes: integers in decimal, floating-point values in
// their shortest round-trip form ("1.0"), texts as they are, "true"/"false", otherwise "".
std::string cborKeyText(const CBORValue& key);

}  // namespace hoardwell
