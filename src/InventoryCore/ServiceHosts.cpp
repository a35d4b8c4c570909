#include "InventoryCore/ServiceHosts.h"

namespace hoardwell::ServiceHosts {

std::string marketAPI() { return HOARDWELL_MARKET_BASE_URL; }
std::string marketSite() { return HOARDWELL_MARKET_SITE_URL; }
std::string tsmPrices() { return HOARDWELL_TSM_PRICES_BASE_URL; }
std::string tsmSite() { return HOARDWELL_TSM_SITE_URL; }

}  // namespace hoardwell::ServiceHosts
