#pragma once

#include <string>

#include "InventoryCore/Market/MarketHistory.h"
#include "InventoryCore/Market/MarketHouses.h"
#include "InventoryCore/Market/MarketSnapshot.h"

namespace hoardwell::MarketDecoder {

// Each reads a whole response body, taken over so it is read in place. Invalid JSON throws
// the JSON reader's error; a body of the wrong overall shape, or with more values or longer
// lists than the decoder's budgets, throws MarketDecodingError; everything below the
// required keys falls back to defaults.
MarketHouses houses(std::string body);
MarketSnapshot snapshot(std::string body);
MarketHistory history(std::string body);

}  // namespace hoardwell::MarketDecoder
