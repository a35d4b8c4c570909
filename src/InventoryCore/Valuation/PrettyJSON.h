#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace hoardwell {

// The published text form of a JSON value: two-space indentation, "key" : value, members
// in sorted key order, "/" unescaped, integers as plain digits and reals as their shortest
// round-trip text. A real that is not finite is written as null, so callers leave such
// figures out before they get here. Text that is not valid UTF-8 gets U+FFFD in place of
// the broken bytes rather than failing the whole file.
std::string prettyJSON(const nlohmann::json& value);

}  // namespace hoardwell
