#pragma once

#include <cstdint>
#include <string>

#include "Platform/Date.h"

namespace hoardwell::Money {

// "12g 34s 56c"; copper is dropped from 10 gold upwards, zero parts are left out.
std::string format(int64_t copper);

// Compact text for tight places ("short" is a C++ keyword): "123g", "99.5g", "42s".
std::string shortForm(int64_t copper);

// Day of the month and the British English month abbreviation in the system's time
// zone, for example "5 Mar" or "9 Sept".
std::string day(Date date);

}  // namespace hoardwell::Money
