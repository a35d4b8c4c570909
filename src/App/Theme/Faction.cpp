/*
 * Converts factions to and from their lowercase stored names, and to their capitalised display
 * names.
 */
#include "App/Theme/Faction.h"

namespace hoardwell {

// Every value other than alliance gives horde's name.
std::string_view rawValue(Faction faction) { return faction == Faction::alliance ? "alliance" : "horde"; }

std::optional<Faction> factionFromRaw(std::string_view raw) {
    // An empty or unknown string matches no faction and gives nullopt.
    for (Faction faction : FactionList::allCases)
        if (rawValue(faction) == raw) return faction;
    return std::nullopt;
}

std::string_view displayName(Faction faction) { return faction == Faction::alliance ? "Alliance" : "Horde"; }

}  // namespace hoardwell
