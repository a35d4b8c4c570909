#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "InventoryCore/CBOR/CBORDecoder.h"
#include "InventoryCore/SavedVariables/AuctionatorScanChunk.h"

// The whole-tree decoder and the item-by-item walk of Auctionator chunks must agree on
// whether an input decodes, and neither may crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool decoded = true;
    try {
        (void)hoardwell::CBORDecoder::decode(bytes);
    } catch (const hoardwell::CBORError&) {
        decoded = false;
    }
    std::map<std::string, hoardwell::OwnScanPrices::Entry> entries;
    bool walked = true;
    try {
        hoardwell::addScanChunk(bytes, entries);
    } catch (const hoardwell::CBORError&) {
        walked = false;
    }
    // The walk also decodes items stored as strings, so it may fail where the tree does not;
    // never the reverse.
    if (walked && !decoded) __builtin_trap();
    return 0;
}
