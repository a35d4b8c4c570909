#pragma once

#include <map>
#include <string>

#include "Platform/BundleInfo.h"

namespace hoardwell::updates {

using InfoDictionary = std::map<std::string, BundleInfo::Value>;

// An XML property list of the dictionary, as an Info.plist holds it. Throws
// std::invalid_argument for a negative integer, which the format's reader here cannot
// give back.
std::string xmlPropertyList(const InfoDictionary& dictionary);

}  // namespace hoardwell::updates
