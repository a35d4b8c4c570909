#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hoardwell {

// Locale-independent number text. Qt changes the C locale, so nothing here may use
// strtod, stod, printf or streams.

// Optional '+' or '-', then decimal digits only; nothing else, and it must fit in 64 bits.
std::optional<int64_t> parseInt64(std::string_view text);

// A decimal or exponent number as std::from_chars reads it (an optional leading '-').
std::optional<double> parseDouble(std::string_view text);

// The whole number nearest toward zero, or nothing when the value is not finite or
// outside the 64-bit range (casting such a double is undefined behaviour).
std::optional<int64_t> checkedInt64(double value);

// Rounded to the nearest whole number (halves away from zero), saturated to the 64-bit
// range; not-a-number gives 0.
int64_t saturatingRound(double value);

int64_t saturatingAdd(int64_t a, int64_t b);
int64_t saturatingSubtract(int64_t a, int64_t b);
int64_t saturatingMultiply(int64_t a, int64_t b);

// Shortest text that reads back as the same double: plain digits for magnitudes from
// 1e-4 up to below 1e16, with ".0" added to whole numbers ("5.0", "0.0001", "100000.0"),
// an exponent outside that range ("1e-05", "1e+16").
std::string shortestText(double value);

std::string integerText(int64_t value);

// A size limit as the user reads it: whole mebibytes as "256 MiB", anything else in bytes.
std::string byteLimitText(uint64_t bytes);

// The value with exactly `decimals` digits after the point, rounded as C's printf "%.Nf"
// rounds (the exact binary value, so 1.25 gives "1.2"), but never "-0": a negative value
// that rounds to zero loses its sign. Not-a-number and infinities give "nan", "inf", "-inf".
std::string fixedText(double value, int decimals);

}  // namespace hoardwell
