#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hoardwell {

// The theme faction: picks the palette, the window icon and the tray icon.
enum class Faction { horde, alliance };

namespace FactionList {
inline constexpr std::array<Faction, 2> allCases = {Faction::horde, Faction::alliance};
}

std::string_view rawValue(Faction faction);            // "horde", "alliance"
std::optional<Faction> factionFromRaw(std::string_view raw);  // exact, case-sensitive
std::string_view displayName(Faction faction);         // "Horde", "Alliance"

}  // namespace hoardwell
