#include "InventoryCore/Account/ItemPlace.h"

namespace hoardwell {

std::string_view rawValue(ItemPlace place) {
    switch (place) {
        case ItemPlace::bags: return "bags";
        case ItemPlace::bank: return "bank";
        case ItemPlace::mail: return "mail";
        case ItemPlace::auctions: return "auctions";
    }
    return "bags";
}

std::optional<ItemPlace> itemPlaceFromRaw(std::string_view raw) {
    for (ItemPlace place : allItemPlaces)
        if (rawValue(place) == raw) return place;
    return std::nullopt;
}

std::string_view label(ItemPlace place) {
    switch (place) {
        case ItemPlace::bags: return "Bags";
        case ItemPlace::bank: return "Bank";
        case ItemPlace::mail: return "Mail";
        case ItemPlace::auctions: return "Auctions";
    }
    return "Bags";
}

}  // namespace hoardwell
