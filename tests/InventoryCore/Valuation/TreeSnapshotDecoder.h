#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "InventoryCore/Valuation/SnapshotCoding.h"

namespace hoardwell::testing {

// Reads snapshot.json through a full nlohmann::json tree; throws SnapshotDecodingError.
InventorySnapshot treeDecodeSnapshot(std::string_view text);

// How decodeSnapshot and the tree decoder disagree about `text`, or nothing when they give
// the same snapshot or fail with the same kind of error: both "not valid JSON", or both
// not a snapshot with the same text. Two differences are allowed: nesting deeper than the
// streaming reader follows is refused as not JSON, and the tree decoder takes a NUL byte
// for the end of the text.
std::optional<std::string> decodersDisagree(std::string_view text);

}  // namespace hoardwell::testing
