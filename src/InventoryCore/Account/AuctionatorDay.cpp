#include "InventoryCore/Account/AuctionatorDay.h"

#include <cmath>

#include "Platform/Numbers.h"

namespace hoardwell::AuctionatorDay {

namespace {
constexpr double epochSeconds = 1577836800;
constexpr double secondsPerDay = 86400;
}  // namespace

Date date(int64_t day) { return Date::fromSeconds(epochSeconds + static_cast<double>(day) * secondsPerDay); }

int64_t day(Date moment) {
    return saturatingRound(std::floor((moment.secondsSince1970 - epochSeconds) / secondsPerDay));
}

}  // namespace hoardwell::AuctionatorDay
