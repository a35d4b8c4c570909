#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hoardwell {

// Where the copies of an item lie. The raw value is stored in snapshot.json.
enum class ItemPlace { bags, bank, mail, auctions };

inline constexpr std::array<ItemPlace, 4> allItemPlaces{ItemPlace::bags, ItemPlace::bank, ItemPlace::mail,
                                                        ItemPlace::auctions};

std::string_view rawValue(ItemPlace place);
std::optional<ItemPlace> itemPlaceFromRaw(std::string_view raw);
std::string_view label(ItemPlace place);

}  // namespace hoardwell
