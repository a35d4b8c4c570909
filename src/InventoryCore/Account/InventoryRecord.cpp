#include "InventoryCore/Account/InventoryRecord.h"

#include "InventoryCore/Account/ItemLink.h"
#include "Platform/Numbers.h"

namespace hoardwell {

bool InventoryRecord::isTradable() const {
    if (place == ItemPlace::mail || place == ItemPlace::auctions) return true;
    return isBound.has_value() && !*isBound;
}

std::string InventoryRecord::auctionKey() const {
    if (std::optional<int64_t> suffix = ItemLink::suffixID(link))
        return "gr:" + integerText(itemID) + ":" + integerText(*suffix);
    return integerText(itemID);
}

}  // namespace hoardwell
