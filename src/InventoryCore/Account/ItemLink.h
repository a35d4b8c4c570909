#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Pieces of the game's item-link text, e.g. "|cffa335ee|Hitem:1234:0:0:0:0:0:-19:0|h[Name]|h|r".
namespace hoardwell::ItemLink {

// The random-suffix number (7th field after "Hitem:"); absent when missing, empty, not a
// number or 0.
std::optional<int64_t> suffixID(std::string_view link);

// The text between "|h[" and the following "]|h", as the player reads it (GameText::plain):
// "Tempered Potion |A:Professions-ChatIcon-Quality-Tier2:17:23::1|a" gives "Tempered Potion (Tier 2)".
std::optional<std::string> name(std::string_view link);

}  // namespace hoardwell::ItemLink
