#pragma once

#include <QString>

#include "Platform/Date.h"

namespace hoardwell {

// How long ago a moment was, in the user's locale ("5 minutes ago", "yesterday", "now").
// A moment after `now` reads as now itself: these texts never speak of the future.
QString relativeText(Date moment, Date now);
QString relativeText(Date moment);

// The same wording in both directions, for moments still to come ("in 42 minutes").
QString relativeTextEitherWay(Date moment, Date now);

// The time of day in the user's locale's short time format, without the date ("14:05").
QString timeOfDayText(Date moment);

}  // namespace hoardwell
