#pragma once

#include <QString>
#include <cstdint>

#include "App/Theme/Theme.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// The colour of an item's name: the theme's muted for poor (0), the fixed colours of
// uncommon to legendary (2–5), the theme's ink for everything else.
const AdaptiveColor& qualityColor(const ValuedItem& item, const Theme& theme);

// Unit-price sort key: items without a price sort with free ones.
int64_t sortUnit(const ValuedItem& item);
// Trend sort key: the unit price against the 7-day average minus 1, or 0 without both.
double sortTrend(const ValuedItem& item);

// Where the copies lie, per character in order of first appearance:
// "A: Bags 3, Bank 2 · B: Mail 1"; empty without holdings.
QString whereText(const ValuedItem& item);

}  // namespace hoardwell
