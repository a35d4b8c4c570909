#include "InventoryCore/Lua/LuaNumber.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Numbers.h"

namespace hoardwell {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<double> hexadecimal(std::string_view digits, bool negated) {
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    for (char c : digits) {
        int digit;
        if (isDigit(c)) digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        if (magnitude > (std::numeric_limits<uint64_t>::max() >> 4)) return std::nullopt;
        magnitude = magnitude << 4 | static_cast<uint64_t>(digit);
    }
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (magnitude > limit + (negative ? 1 : 0)) return std::nullopt;
    double value = static_cast<double>(magnitude);
    if (negative) value = -value;
    return negated ? -value : value;
}

// Where the first significant digit sits relative to the decimal point, plus the
// exponent: positive means the value is at least 1. Used only when the value does not fit.
int64_t decimalMagnitude(std::string_view mantissa, int64_t exponent) {
    size_t point = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    size_t firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos) return static_cast<int64_t>(whole.size() - firstWhole) + exponent;
    size_t firstFraction = fraction.find_first_not_of('0');
    if (firstFraction == std::string_view::npos) return std::numeric_limits<int64_t>::min();
    return exponent - static_cast<int64_t>(firstFraction);
}

std::optional<double> decimal(std::string_view literal) {
    bool negative = false;
    std::string_view body = literal;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    size_t i = 0, digits = 0;
    while (i < body.size() && isDigit(body[i])) ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && isDigit(body[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    std::string_view mantissa = body.substr(0, i);
    int64_t exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) exponentNegative = body[i++] == '-';
        size_t exponentDigits = 0;
        while (i < body.size() && isDigit(body[i])) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (body[i] - '0');
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0) return std::nullopt;
        if (exponentNegative) exponent = -exponent;
    }
    if (i != body.size()) return std::nullopt;

    // The text is well formed here, so a refusal can only mean the value is out of range.
    std::optional<double> parsed = parseDouble(body);
    double value = parsed ? *parsed
                   : decimalMagnitude(mantissa, exponent) > 0 ? std::numeric_limits<double>::infinity()
                                                              : 0.0;
    return negative ? -value : value;
}

}  // namespace

std::optional<double> luaNumber(std::string_view literal) {
    if (literal.size() >= 2 && literal[0] == '0' && (literal[1] == 'x' || literal[1] == 'X'))
        return hexadecimal(literal.substr(2), false);
    if (literal.size() >= 3 && literal[0] == '-' && literal[1] == '0' && (literal[2] == 'x' || literal[2] == 'X'))
        return hexadecimal(literal.substr(3), true);
    return decimal(literal);
}

}  // namespace hoardwell
