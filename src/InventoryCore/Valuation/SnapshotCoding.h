#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// snapshot.json text that is not JSON, or not a snapshot: a required member missing, a
// value of the wrong JSON type, an unknown enumeration text or a malformed date.
class SnapshotDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The snapshot as a JSON value: field names as member names, absent optionals left out,
// dates as "YYYY-MM-DDThh:mm:ssZ" (whole seconds, UTC). A real or optional date that is
// not finite counts as missing and is left out too.
nlohmann::json snapshotJSON(const InventorySnapshot& snapshot);

// The text of snapshot.json: pretty printed, members sorted, "/" unescaped.
std::string encodeSnapshot(const InventorySnapshot& snapshot);

// Reads exactly the form encodeSnapshot writes; members in any order, optionals may be
// missing. Throws SnapshotDecodingError; no partial snapshot is produced.
InventorySnapshot decodeSnapshot(std::string_view text);

// The date text of the file; years beyond 9999 get more digits so every date reads back.
std::string snapshotDateText(Date date);
std::optional<Date> parseSnapshotDate(std::string_view text);

}  // namespace hoardwell
