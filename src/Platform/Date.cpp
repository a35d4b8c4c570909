#include "Platform/Date.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace hoardwell {

Date Date::now() {
    using namespace std::chrono;
    auto since = system_clock::now().time_since_epoch();
    return Date{duration_cast<duration<double>>(since).count()};
}

// Howard Hinnant's days-from-civil algorithm.
long long daysFromCivil(long long year, int month, int day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilTime civilTimeUTC(Date date) {
    double seconds = std::floor(date.secondsSince1970);
    if (!std::isfinite(seconds)) seconds = 0;
    // Clamp far beyond any real date so the integer maths below cannot overflow.
    if (seconds > 2.5e17) seconds = 2.5e17;
    if (seconds < -2.5e17) seconds = -2.5e17;
    auto whole = static_cast<long long>(seconds);
    long long days = whole / 86400;
    long long rest = whole % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthPrime = (5 * dayOfYear + 2) / 153;
    CivilTime time;
    time.day = static_cast<int>(dayOfYear - (153 * monthPrime + 2) / 5 + 1);
    time.month = static_cast<int>(monthPrime < 10 ? monthPrime + 3 : monthPrime - 9);
    time.year = yearOfEra + era * 400 + (time.month <= 2);
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest % 3600 / 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}

Date dateFromCivilUTC(const CivilTime& time) {
    const long long days = daysFromCivil(time.year, time.month, time.day);
    return Date{static_cast<double>(days) * 86400.0 + time.hour * 3600.0 + time.minute * 60.0 + time.second};
}

namespace {

void appendPadded(std::string& out, long long value, int width) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value);
    (void)ec;
    if (value < 0) out.push_back('-');
    for (int padding = width - static_cast<int>(end - buffer); padding > 0; --padding) out.push_back('0');
    out.append(buffer, end);
}

bool readDigits(std::string_view text, size_t& position, size_t count, int& value) {
    if (position + count > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[position + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    position += count;
    return true;
}

bool expect(std::string_view text, size_t& position, char c) {
    if (position >= text.size() || text[position] != c) return false;
    ++position;
    return true;
}

bool isLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(long long year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// "[-]YYYY-MM-DDTHH:MM:SS" as formatISO8601 writes it: four digits of year, or more
// without a leading zero; every field checked against the calendar.
std::optional<CivilTime> readCivilTime(std::string_view text, size_t& position) {
    const bool negativeYear = expect(text, position, '-');
    const size_t yearStart = position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') ++position;
    const size_t yearDigits = position - yearStart;
    if (yearDigits < 4 || yearDigits > 15 || (yearDigits > 4 && text[yearStart] == '0')) return std::nullopt;
    long long year = 0;
    for (size_t i = yearStart; i < position; ++i) year = year * 10 + (text[i] - '0');
    CivilTime time;
    time.year = negativeYear ? -year : year;
    if (!expect(text, position, '-') || !readDigits(text, position, 2, time.month) || !expect(text, position, '-') ||
        !readDigits(text, position, 2, time.day) || !expect(text, position, 'T') ||
        !readDigits(text, position, 2, time.hour) || !expect(text, position, ':') ||
        !readDigits(text, position, 2, time.minute) || !expect(text, position, ':') ||
        !readDigits(text, position, 2, time.second))
        return std::nullopt;
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > daysInMonth(time.year, time.month) ||
        time.hour > 23 || time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

}  // namespace

std::string formatISO8601(Date date) {
    CivilTime time = civilTimeUTC(date);
    std::string out;
    out.reserve(20);
    appendPadded(out, time.year, 4);
    out.push_back('-');
    appendPadded(out, time.month, 2);
    out.push_back('-');
    appendPadded(out, time.day, 2);
    out.push_back('T');
    appendPadded(out, time.hour, 2);
    out.push_back(':');
    appendPadded(out, time.minute, 2);
    out.push_back(':');
    appendPadded(out, time.second, 2);
    out.push_back('Z');
    return out;
}

std::optional<Date> parseISO8601(std::string_view text) {
    size_t position = 0;
    auto time = readCivilTime(text, position);
    if (!time) return std::nullopt;
    double fraction = 0;
    if (position < text.size() && text[position] == '.') {
        ++position;
        double scale = 0.1;
        size_t start = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            fraction += (text[position] - '0') * scale;
            scale /= 10;
            ++position;
        }
        if (position == start) return std::nullopt;
    }
    double offset = 0;
    if (position < text.size() && text[position] == 'Z') {
        ++position;
    } else if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        int sign = text[position] == '-' ? -1 : 1;
        ++position;
        int offsetHours, offsetMinutes;
        if (!readDigits(text, position, 2, offsetHours) || !expect(text, position, ':') ||
            !readDigits(text, position, 2, offsetMinutes))
            return std::nullopt;
        offset = sign * (offsetHours * 3600.0 + offsetMinutes * 60.0);
    } else {
        return std::nullopt;
    }
    if (position != text.size()) return std::nullopt;
    return Date{dateFromCivilUTC(*time).secondsSince1970 + fraction - offset};
}

std::optional<Date> parseISO8601WholeSecondsUTC(std::string_view text) {
    size_t position = 0;
    auto time = readCivilTime(text, position);
    if (!time || !expect(text, position, 'Z') || position != text.size()) return std::nullopt;
    return dateFromCivilUTC(*time);
}

}  // namespace hoardwell
