#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace hoardwell {

// A moment in time: seconds since 1970-01-01T00:00:00Z, fractions kept.
struct Date {
    double secondsSince1970 = 0;

    static Date now();
    static constexpr Date fromSeconds(double seconds) { return Date{seconds}; }

    constexpr Date adding(double seconds) const { return Date{secondsSince1970 + seconds}; }
    constexpr double secondsSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

// Calendar fields of a date in UTC, proleptic Gregorian calendar.
struct CivilTime {
    long long year = 1970;
    int month = 1;  // 1...12
    int day = 1;    // 1...31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

long long daysFromCivil(long long year, int month, int day);
CivilTime civilTimeUTC(Date date);
Date dateFromCivilUTC(const CivilTime& time);

// "2026-12-16T12:09:41Z": whole seconds, UTC; years beyond 9999 get more digits, years
// before 1 a minus sign.
std::string formatISO8601(Date date);
// Accepts "YYYY-MM-DDTHH:MM:SS" with an optional fraction and "Z" or a "+HH:MM" offset.
std::optional<Date> parseISO8601(std::string_view text);
// Accepts exactly the form formatISO8601 writes.
std::optional<Date> parseISO8601WholeSecondsUTC(std::string_view text);

}  // namespace hoardwell
