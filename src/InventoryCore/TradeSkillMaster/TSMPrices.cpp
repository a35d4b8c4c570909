/*
 * Maps a price origin to its stored string and to its display label, and parses the stored string
 * back. Comparison is exact, so "DesktopApp" gives nothing.
 */
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"

namespace hoardwell {

std::string_view rawValue(TSMPrices::Origin origin) {
    // Every value other than desktopApp writes "publicFiles".
    return origin == TSMPrices::Origin::desktopApp ? "desktopApp" : "publicFiles";
}

std::optional<TSMPrices::Origin> originFromRaw(std::string_view raw) {
    if (raw == "desktopApp") return TSMPrices::Origin::desktopApp;
    if (raw == "publicFiles") return TSMPrices::Origin::publicFiles;
    return std::nullopt;
}

std::string_view label(TSMPrices::Origin origin) {
    return origin == TSMPrices::Origin::desktopApp ? "TradeSkillMaster desktop app"
                                                   : "TradeSkillMaster public price files";
}

}  // namespace hoardwell
