#pragma once

#include <string_view>

#include "InventoryCore/Valuation/SnapshotCoding.h"

namespace hoardwell::testing {

// Reads snapshot.json through a full nlohmann::json tree; throws SnapshotDecodingError.
InventorySnapshot treeDecodeSnapshot(std::string_view text);

}  // namespace hoardwell::testing
