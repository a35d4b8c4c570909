/*
 * Turns copper amounts and dates into display text. format splits an amount into gold, silver and
 * copper at 10000 and 100 copper each, shortForm gives a single rounded unit, and day gives the
 * local day of the month with a month abbreviation.
 */
#include "InventoryCore/Valuation/Money.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "Platform/Numbers.h"

namespace hoardwell::Money {

namespace {

// 24 bytes hold the 20 digits of any uint64_t, so the error code needs no check.
std::string unsignedText(uint64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

constexpr const char* monthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};

// Day and month in the system's time zone; dates the C library cannot place fall back to UTC.
std::pair<int, int> localDayAndMonth(Date date) {
    // Flooring keeps a negative fractional time on the earlier second; when checkedInt64 gives
    // nothing, the UTC path is taken.
    if (auto seconds = checkedInt64(std::floor(date.secondsSince1970))) {
        std::time_t time = static_cast<std::time_t>(*seconds);
        std::tm local{};
        if (localtime_r(&time, &local) != nullptr) return {local.tm_mday, local.tm_mon + 1};
    }
    CivilTime utc = civilTimeUTC(date);
    return {utc.day, utc.month};
}

}  // namespace

// Examples: 123456 gives "12g 34s 56c", 1234567 gives "123g 45s" without its 67 copper, -150 gives
// "-1s 50c", and 0 gives "0c".
std::string format(int64_t copper) {
    // The magnitude as unsigned so the most negative amount has one too.
    const uint64_t magnitude = copper < 0 ? 0 - static_cast<uint64_t>(copper) : static_cast<uint64_t>(copper);
    std::string text;
    auto appendPart = [&text](uint64_t number, char unit) {
        if (!text.empty()) text.push_back(' ');
        text += unsignedText(number);
        text.push_back(unit);
    };
    if (magnitude >= 10000) appendPart(magnitude / 10000, 'g');
    if (uint64_t silver = magnitude / 100 % 100; silver > 0) appendPart(silver, 's');
    if (uint64_t rest = magnitude % 100; rest > 0 && magnitude < 100000) appendPart(rest, 'c');
    if (text.empty()) return "0c";
    return copper < 0 ? "-" + text : text;
}

// Examples: 1234567 copper is 123.4567 gold, giving "123g"; 995000 gives "99.5g"; 4250 is under
// one gold and gives "42s", its 50 copper dropped.
std::string shortForm(int64_t copper) {
    const double gold = static_cast<double>(copper) / 10000.0;
    if (std::fabs(gold) >= 100) return integerText(saturatingRound(gold)) + "g";
    if (std::fabs(gold) >= 1) {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, gold, std::chars_format::fixed, 1);
        (void)ec;
        return std::string(buffer, end) + "g";
    }
    return integerText(copper / 100) + "s";
}

std::string day(Date date) {
    auto [dayOfMonth, month] = localDayAndMonth(date);
    return integerText(dayOfMonth) + " " + monthAbbreviations[month - 1];
}

}  // namespace hoardwell::Money
