/*
 * Converts between text and 64-bit integers or doubles using only std::from_chars and
 * std::to_chars, so no locale setting changes the result. It also does 64-bit arithmetic that
 * clamps instead of overflowing. Parsing returns nothing on any stray character or out-of-range
 * value, and shortestText relies on parseInt64 to read the exponent of its own scientific text.
 */
#include "Platform/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace hoardwell {

std::optional<int64_t> parseInt64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Checks before multiplying that magnitude * 10 + digit still fits in uint64, so a run of
        // twenty or more digits fails instead of wrapping.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        // The negative side holds one more value. "-9223372036854775808" gives a magnitude of
        // 2^63, which is returned as the minimum directly, since negating it as an int64 would
        // overflow.
        if (magnitude > maxPositive + 1) return std::nullopt;
        return magnitude == maxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                            : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > maxPositive) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::optional<double> parseDouble(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text or an out-of-range value gives nothing; from_chars accepts no leading '+' or
    // spaces.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int64_t> checkedInt64(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double truncated = std::trunc(value);
    // 2^63 is exactly representable; everything below it converts safely.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) return std::nullopt;
    return static_cast<int64_t>(truncated);
}

int64_t saturatingRound(double value) {
    // An infinity falls through to one of the two limits below.
    if (std::isnan(value)) return 0;
    double rounded = std::round(value);
    if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t result;
    // Addition can overflow only when both operands share a sign, so the sign of b tells which end
    // to clamp to.
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return result;
}

int64_t saturatingSubtract(int64_t a, int64_t b) {
    int64_t result;
    // a - b overflows upward only when b is negative; for example, 0 - min gives max.
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return result;
}

int64_t saturatingMultiply(int64_t a, int64_t b) {
    int64_t result;
    // The exact product's sign follows the signs of the operands, and an overflow means neither
    // operand is zero.
    if (__builtin_mul_overflow(a, b, &result))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return result;
}

std::string shortestText(double value) {
    // Plain digits from 1e-4 up to below 1e16 (and for zero), exponents outside, as the
    // JSON writers people know do; the digits are the shortest that read back either way.
    constexpr int smallestPlain = -4, firstExponential = 16;
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back. For example, 123.5
    // becomes "1.235e+02", whose exponent 2 selects plain output.
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string text(buffer, end);
    const size_t e = text.find('e');
    if (e == std::string::npos) return text;  // inf, nan
    // parseInt64 accepts the '+' in "e+02".
    const std::optional<int64_t> exponent = parseInt64(std::string_view(text).substr(e + 1));
    if (value != 0 && (!exponent || *exponent < smallestPlain || *exponent >= firstExponential)) return text;
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    text.assign(buffer, end);
    // A whole number such as 5 comes out as "5" and gets ".0"; zero also passes through here, as
    // "0", giving "0.0".
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string integerText(int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

std::string byteLimitText(uint64_t bytes) {
    constexpr uint64_t mebibyte = uint64_t{1} << 20;
    // For example, 268435456 gives "256 MiB", while 1500 and 0 give "1500 bytes" and "0 bytes".
    const bool wholeMebibytes = bytes > 0 && bytes % mebibyte == 0;
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, wholeMebibytes ? bytes / mebibyte : bytes);
    (void)ec;
    return std::string(buffer, end) + (wholeMebibytes ? " MiB" : " bytes");
}

std::string fixedText(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The largest double has 309 integer digits.
    char buffer[400];
    // decimals is clamped to 0..60, so the buffer holds 309 integer digits plus the sign, the
    // point and 60 decimals.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   std::clamp(decimals, 0, 60));
    (void)ec;
    std::string text(buffer, end);
    // Drops the sign when only zeros remain; for example, -0.004 with 2 decimals gives "-0.00" and
    // then "0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace hoardwell
