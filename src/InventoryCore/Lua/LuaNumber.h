#pragma once

#include <optional>
#include <string_view>

namespace hoardwell {

// A numeric literal as a SavedVariables file writes it: decimal with an optional fraction
// and exponent, or hexadecimal after "0x"/"-0x". Nothing when the text is not one.
std::optional<double> luaNumber(std::string_view literal);

}  // namespace hoardwell
