#pragma once

#include <string>

namespace hoardwell::ServiceHosts {

// The price services' roots, fixed when the program is built (scheme and host, no path).
std::string marketAPI();
std::string marketSite();
std::string tsmPrices();
std::string tsmSite();

}  // namespace hoardwell::ServiceHosts
