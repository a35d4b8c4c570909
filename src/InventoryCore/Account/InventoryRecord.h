#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "InventoryCore/Account/ItemPlace.h"
#include "Platform/Date.h"

namespace hoardwell {

// One stack of an item held by one character, as the addon listed it.
struct InventoryRecord {
    int64_t itemID = 0;
    int64_t count = 0;
    std::optional<bool> isBound;  // absent when the addon did not say
    int64_t quality = 0;
    std::string name;
    std::string link;  // "" when the addon gave none
    ItemPlace place = ItemPlace::bags;
    std::optional<Date> expiresAt;

    // Mail and auctions are always tradable; elsewhere only a stack known to be unbound.
    bool isTradable() const;
    // The item ID in decimal, or "gr:<itemID>:<suffix>" for a random-suffix item.
    std::string auctionKey() const;

    friend bool operator==(const InventoryRecord&, const InventoryRecord&) = default;
};

}  // namespace hoardwell
