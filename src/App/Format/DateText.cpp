#include "App/Format/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "App/Format/QtText.h"
#include "Platform/Numbers.h"
#include "Platform/RelativeDate.h"

namespace hoardwell {

QString relativeText(Date moment, Date now) { return relativeTextEitherWay(moment <= now ? moment : now, now); }

QString relativeText(Date moment) { return relativeText(moment, Date::now()); }

QString relativeTextEitherWay(Date moment, Date now) {
    return qtText(relativeDateText(moment, now, QLocale().name().toStdString()));
}

QLocale dateTimeLocale() {
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QStringLiteral("en_US_POSIX")) : locale;
}

QString timeOfDayText(Date moment) {
    const std::optional<int64_t> milliseconds = checkedInt64(std::floor(moment.secondsSince1970 * 1000));
    if (!milliseconds) return {};
    return dateTimeLocale().toString(QDateTime::fromMSecsSinceEpoch(*milliseconds).time(), QLocale::ShortFormat);
}

}  // namespace hoardwell
