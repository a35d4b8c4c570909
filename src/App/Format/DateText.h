#pragma once

#include <QLocale>
#include <QString>

#include "Platform/Date.h"

namespace hoardwell {

// How long ago a moment was, in the user's locale ("5 minutes ago", "yesterday", "now").
// A moment after `now` reads as now itself: these texts never speak of the future.
QString relativeText(Date moment, Date now);
QString relativeText(Date moment);

// The same wording in both directions, for moments still to come ("in 42 minutes").
QString relativeTextEitherWay(Date moment, Date now);

// The user's locale for wording dates and times: C and POSIX read as en_US_POSIX, as the
// relative dates do, rather than Qt's C format with seconds ("14:05:00").
QLocale dateTimeLocale();

// The time of day in the short time format of dateTimeLocale(), without the date ("14:05").
QString timeOfDayText(Date moment);

}  // namespace hoardwell
