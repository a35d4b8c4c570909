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

// decodeSnapshotFromSource with `text` given in small pieces.
InventorySnapshot decodeSnapshotInPieces(std::string_view text, SnapshotReadOptions options = {},
                                         size_t* itemCount = nullptr);

// How the quick reads of a text piece by piece, from memory or given in small pieces, and
// the read of the whole document at once disagree about `text`, read in full, without
// item history and without items; nothing when each time they give the same snapshot and
// item count, or the same error text.
std::optional<std::string> readingWaysDisagree(std::string_view text);

}  // namespace hoardwell::testing
