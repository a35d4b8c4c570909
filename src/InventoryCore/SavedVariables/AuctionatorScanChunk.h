#pragma once

#include <map>
#include <string>
#include <string_view>

#include "InventoryCore/Account/OwnScanPrices.h"

namespace hoardwell {

// Decodes one CBOR chunk of Auctionator's price database (a map from item key to a map with
// "m", "h" and "a") and stores its entries, replacing earlier ones with the same key.
// An item whose value is a string holding one CBOR item (Auctionator's per-item layout) is
// decoded from that string; one that does not decode contributes nothing. The chunk is
// walked without building its whole tree. Throws CBORError with the offset counted from
// the start of the chunk.
void addScanChunk(std::string_view chunk, std::map<std::string, OwnScanPrices::Entry>& entries);

}  // namespace hoardwell
