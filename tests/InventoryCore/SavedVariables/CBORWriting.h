#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Numbers.h"

// Just enough CBOR writing to state test inputs readably.
namespace hoardwell::testing::cbor {

inline std::string head(int majorType, uint64_t argument) {
    std::string bytes;
    auto initial = [&](int info) { bytes += static_cast<char>(majorType << 5 | info); };
    if (argument < 24) {
        initial(static_cast<int>(argument));
        return bytes;
    }
    int length = argument <= 0xFF ? 1 : argument <= 0xFFFF ? 2 : argument <= 0xFFFFFFFF ? 4 : 8;
    initial(24 + std::countr_zero(static_cast<unsigned>(length)));
    for (int i = length - 1; i >= 0; --i) bytes += static_cast<char>(argument >> (8 * i) & 0xFF);
    return bytes;
}

inline std::string integer(int64_t value) {
    return value >= 0 ? head(0, static_cast<uint64_t>(value)) : head(1, static_cast<uint64_t>(-1 - value));
}

inline std::string text(std::string_view value) { return head(3, value.size()) + std::string(value); }
inline std::string byteString(std::string_view value) { return head(2, value.size()) + std::string(value); }

inline std::string float64(double value) {
    std::string bytes = "\xFB";
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 7; i >= 0; --i) bytes += static_cast<char>(bits >> (8 * i) & 0xFF);
    return bytes;
}

inline std::string array(const std::vector<std::string>& items) {
    std::string bytes = head(4, items.size());
    for (const std::string& item : items) bytes += item;
    return bytes;
}

// Keys and values already encoded.
inline std::string map(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string bytes = head(5, pairs.size());
    for (const auto& [key, value] : pairs) bytes += key + value;
    return bytes;
}

// A Lua string literal holding the bytes, every byte written as a decimal escape.
inline std::string luaString(std::string_view bytes) {
    std::string literal = "\"";
    for (char c : bytes) literal += "\\" + integerText(static_cast<unsigned char>(c));
    return literal + "\"";
}

}  // namespace hoardwell::testing::cbor
