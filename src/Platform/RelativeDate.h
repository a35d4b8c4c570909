#pragma once

#include <string>
#include <string_view>

#include "Platform/Date.h"

namespace hoardwell {

// `moment` as seen from `now` in named, wide wording ("now", "5 minutes ago", "yesterday",
// "in 42 minutes") in the given ICU locale ("en_US", "de"); "C", "POSIX" and an empty name
// read as en_US_POSIX. The unit is the largest calendar unit of the local time zone
// (year, month, week, day, hour, minute, second) in which the two moments differ.
std::string relativeDateText(Date moment, Date now, std::string_view localeName);

}  // namespace hoardwell
