// AppData.lua text and public price files of any content must give prices, nothing, or the
// price file's shape error, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "InventoryCore/TradeSkillMaster/AppDataReader.h"
#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"

using namespace hoardwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TradeSkillMaster::parseAppData(text, std::nullopt, "Horde", "EU");
    TradeSkillMaster::parseAppData(text, std::string("normal-horde"), "Horde", "EU");
    size_t middle = text.find('\0');
    std::string_view realm = text.substr(0, middle);
    std::optional<std::string_view> region;
    if (middle != std::string_view::npos) region = text.substr(middle + 1);
    try {
        TradeSkillMaster::parsePublicFiles(realm, region, "normal-horde", "eu");
    } catch (const MarketDecodingError&) {
    }
    return 0;
}
