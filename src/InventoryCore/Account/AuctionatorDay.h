#pragma once

#include <cstdint>

#include "Platform/Date.h"

// Auctionator's day numbers: whole days since 2020-01-01T00:00:00Z.
namespace hoardwell::AuctionatorDay {

Date date(int64_t day);

// The day that holds the moment; saturates for moments beyond the 64-bit day range.
int64_t day(Date moment);

}  // namespace hoardwell::AuctionatorDay
