/*
 * Words the distance between two dates through ICU. The locale name is trimmed into an ICU locale,
 * a thread-local cache holds the last formatter built, and calendarOffset finds the largest
 * calendar unit in which the dates differ, with a signed count. relativeDateText formats that
 * count and unit in the long style and returns UTF-8, or empty text when ICU fails.
 */
#include "Platform/RelativeDate.h"

#include <unicode/calendar.h>
#include <unicode/reldatefmt.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace hoardwell {

namespace {

icu::Locale icuLocale(std::string_view name) {
    // Drops any encoding or modifier suffix; for example, "de_DE.UTF-8" becomes "de_DE".
    std::string id(name.substr(0, name.find_first_of(".@")));
    if (id.empty() || id == "C" || id == "POSIX") id = "en_US_POSIX";
    return icu::Locale::createCanonical(id.c_str());
}

// Building a formatter loads locale data; keep the last one per thread.
const icu::RelativeDateTimeFormatter* formatter(std::string_view localeName) {
    thread_local std::string cachedName;
    thread_local std::unique_ptr<icu::RelativeDateTimeFormatter> cached;
    if (!cached || cachedName != localeName) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RelativeDateTimeFormatter>(
            icuLocale(localeName), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
        // On failure the previous formatter stays cached and nothing is returned.
        if (U_FAILURE(status)) return nullptr;
        cached = std::move(made);
        cachedName = localeName;
    }
    return cached.get();
}

struct Offset {
    double value = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
};

// The first calendar unit, largest first, in which `moment` differs from `now`.
Offset calendarOffset(Date moment, Date now, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    // Lenient, so field arithmetic past the ends of months and days rolls over instead of failing.
    calendar->setLenient(true);
    calendar->setTime(now.secondsSince1970 * 1000.0, status);
    static constexpr std::array<std::pair<UCalendarDateFields, URelativeDateTimeUnit>, 7> units{{
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
        {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_MONTH, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
        {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    }};
    const UDate target = moment.secondsSince1970 * 1000.0;
    for (auto [field, unit] : units) {
        // The difference is positive when moment is later than now. For example, 90 minutes
        // earlier on the same day yields -1 hour.
        const int32_t difference = calendar->fieldDifference(target, field, status);
        if (U_FAILURE(status)) break;
        if (difference != 0) return {static_cast<double>(difference), unit};
    }
    if (U_FAILURE(status)) {
        // Outside the calendar's range: whole years of 365.2425 days say enough.
        return {std::trunc(moment.secondsSince(now) / 31'556'952.0), UDAT_REL_UNIT_YEAR};
    }
    // Moments equal to the second, or a calendar that could not be made, give zero seconds.
    return {};
}

}  // namespace

std::string relativeDateText(Date moment, Date now, std::string_view localeName) {
    const icu::RelativeDateTimeFormatter* format = formatter(localeName);
    if (format == nullptr) return {};
    Offset offset;
    // Non-finite dates skip the calendar and are worded as an offset of zero seconds.
    if (std::isfinite(moment.secondsSince1970) && std::isfinite(now.secondsSince1970))
        offset = calendarOffset(moment, now, icuLocale(localeName));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    format->format(offset.value, offset.unit, text, status);
    if (U_FAILURE(status)) return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace hoardwell
